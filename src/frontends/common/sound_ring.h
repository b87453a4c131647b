// A fixed ring from one producer thread to one consumer thread: neither ever waits for the
// other or takes a lock, and nothing is allocated after construction. The frame loop hands
// the audio thread its sound commands through it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace voxflight {

template <typename T, size_t kCapacity>
class SpscRing {
  static_assert(kCapacity >= 2 && (kCapacity & (kCapacity - 1)) == 0, "the capacity is a power of two");

 public:
  // Producer: false, and the item dropped, when the ring is full.
  bool Push(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    items_[tail & (kCapacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Consumer: the oldest item, or none when the ring is empty.
  std::optional<T> Pop() {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    T item = items_[head & (kCapacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return item;
  }

 private:
  std::array<T, kCapacity> items_{};
  // Counts of items ever pushed and popped; only their difference wraps into the array. Each
  // on its own cache line, so that the two threads do not share one.
  alignas(64) std::atomic<size_t> tail_{0};
  alignas(64) std::atomic<size_t> head_{0};
};

}  // namespace voxflight
