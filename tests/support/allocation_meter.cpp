#include "support/allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> allocationBytes{0};

void* Allocate(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  allocationBytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vellox::testing {

AllocationMeter::AllocationMeter()
    : start_{allocationCount.load(std::memory_order_relaxed),
             allocationBytes.load(std::memory_order_relaxed)} {}

Allocations AllocationMeter::Since() const {
  return {allocationCount.load(std::memory_order_relaxed) - start_.Count,
          allocationBytes.load(std::memory_order_relaxed) - start_.Bytes};
}

}  // namespace vellox::testing
