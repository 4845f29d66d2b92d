/*
 * Replaces the global operator new and delete so that every allocation through them is added to
 * process-wide atomic counters. An AllocationMeter records the counters when it is built, and
 * Since returns the differences. The live and peak totals use malloc_usable_size, so they measure
 * what malloc hands out, which can be more than was requested.
 */
#include "support/allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> allocationBytes{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakLiveBytes{0};

void* Allocate(std::size_t size) {
  // A zero-byte request still gets a distinct pointer, as operator new must return one. A failure
  // throws bad_alloc, as the standard new does.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  allocationBytes.fetch_add(size, std::memory_order_relaxed);
  // fetch_add returns the total before the addition, so the usable size is added once more to get
  // the total that includes this block.
  const std::size_t live =
      liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = peakLiveBytes.load(std::memory_order_relaxed);
  // Raises the peak only while live is larger. On failure compare_exchange_weak reloads peak, so
  // the loop ends once the stored peak is at least live.
  while (live > peak && !peakLiveBytes.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  // Subtracts the same usable size that Allocate added, which keeps liveBytes balanced for each
  // block.
  liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace vellox::testing {

AllocationMeter::AllocationMeter()
    : count_(allocationCount.load()), bytes_(allocationBytes.load()), live_(liveBytes.load()) {
  // Resets the shared peak to the current live total, so Since reports only growth after this
  // point. A newer meter therefore also resets the peak for an older one.
  peakLiveBytes.store(live_);
}

Allocations AllocationMeter::Since() const {
  const std::size_t peak = peakLiveBytes.load();
  // If a later meter reset the peak below this meter's starting total, the peak growth comes out
  // as zero instead of wrapping.
  return {allocationCount.load() - count_, allocationBytes.load() - bytes_,
          peak > live_ ? peak - live_ : 0};
}

}  // namespace vellox::testing
