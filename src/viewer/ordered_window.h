#pragma once
// Hands items made on several threads, in any order, to one thread that
// takes them in their order, through a fixed number of slots: the makers run
// at most Width() items ahead of the taker, which bounds the memory the items
// hold however many there are.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vellox {

template <typename Item>
class OrderedWindow {
 public:
  using Clock = std::chrono::steady_clock;

  // For items 0 to count - 1, with `width` slots (at least one).
  OrderedWindow(size_t count, size_t width)
      : count_(count), slots_(std::max<size_t>(width, 1)) {}

  // Item i goes through slot i % Width(): what a maker keeps for an item
  // beside it (a work folder) may be named after the slot.
  size_t Width() const { return slots_.size(); }

  // For a maker: the next item to make, once it is less than Width() ahead
  // of the item due; nullopt once every item is claimed or the window is
  // closed.
  std::optional<size_t> Claim() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return closed_ || next_ >= count_ || next_ < due_ + Width(); });
    if (closed_ || next_ >= count_) return std::nullopt;
    return next_++;
  }

  // For a maker: hands in the item it claimed.
  void Put(size_t index, Item item) {
    bool due = false;
    {
      const std::lock_guard lock(mutex_);
      slots_[index % Width()] = std::move(item);
      due = index == due_;
    }
    if (due) handedIn_.notify_one();
  }

  // For the taker: the item due, as soon as it is handed in, or nullopt
  // when `deadline` passes first (none: no limit). The item stays due, and
  // its slot taken, until Release. There must be an item due.
  std::optional<Item> Take(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    std::optional<Item>& slot = slots_[due_ % Width()];
    const auto isHandedIn = [&slot] { return slot.has_value(); };
    if (!deadline)
      handedIn_.wait(lock, isHandedIn);
    else if (!handedIn_.wait_until(lock, *deadline, isHandedIn))
      return std::nullopt;
    return std::exchange(slot, std::nullopt);
  }

  // For the taker: done with the item it took, and with what goes with its
  // slot; the next item is due, and one more may be claimed.
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      ++due_;
    }
    room_.notify_all();
  }

  // No more claims: for a taker that stops before the last item.
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    room_.notify_all();
  }

 private:
  const size_t count_;
  std::mutex mutex_;
  std::condition_variable room_;      // makers wait for it: the taker released an item
  std::condition_variable handedIn_;  // the taker waits for it: the item due was put
  std::vector<std::optional<Item>> slots_;
  size_t next_ = 0;  // the next item to claim
  size_t due_ = 0;   // the next item to take
  bool closed_ = false;
};

}  // namespace vellox
