#pragma once
// Counts what the program allocates through operator new, so that a test can
// tell a linear routine from a quadratic one by the work it does rather than
// by the time it takes. Linked into the test programs that use it.

#include <cstddef>

namespace vellox::testing {

struct Allocations {
  std::size_t Count = 0;
  std::size_t Bytes = 0;
};

// What was allocated since construction (only this thread's allocations are
// meant to be measured; the tests run on one thread).
class AllocationMeter {
 public:
  AllocationMeter();
  Allocations Since() const;

 private:
  Allocations start_;
};

}  // namespace vellox::testing
