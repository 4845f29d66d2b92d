#pragma once
// Counts what the program allocates through operator new, so that a test can
// tell a linear routine from a quadratic one, or a copy too many, by the work
// it does rather than by the time it takes. Linked into the test programs
// that use it.

#include <cstddef>

namespace vellox::testing {

struct Allocations {
  std::size_t Count = 0;
  std::size_t Bytes = 0;
  // The most bytes held at once, beyond what was held at the start.
  std::size_t PeakBytes = 0;
};

// What was allocated since construction (the tests run on one thread; the
// peak is restarted by each meter).
class AllocationMeter {
 public:
  AllocationMeter();
  Allocations Since() const;

 private:
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  std::size_t live_ = 0;
};

}  // namespace vellox::testing
