// The latency histogram.
#include "frontends/window/input/input_latency.h"

#include <algorithm>

namespace voxflight::window {

// Consecutive events with one stamp share a run. Once the array is full, later events join the
// last run under its older stamp, so they are still counted but read as somewhat longer waits.
void InputLatency::Pointer(uint32_t stamp_ms) {
  if (pointer_runs_ > 0 && (pointer_[static_cast<size_t>(pointer_runs_ - 1)].stamp_ms == stamp_ms ||
                            pointer_runs_ == static_cast<int>(pointer_.size()))) {
    ++pointer_[static_cast<size_t>(pointer_runs_ - 1)].events;
    return;
  }
  pointer_[static_cast<size_t>(pointer_runs_++)] = {stamp_ms, 1};
}

// A ring in queueing order; stamps beyond the keyboard's capacity are dropped.
void InputLatency::KeysQueued(int count, uint32_t stamp_ms) {
  for (int i = 0; i < count && key_count_ < Keyboard::kCapacity; ++i) {
    key_stamps_[static_cast<size_t>((key_head_ + key_count_++) % Keyboard::kCapacity)] = stamp_ms;
  }
}

void InputLatency::KeysCleared() { key_head_ = key_count_ = 0; }

void InputLatency::PointerDropped() { pointer_runs_ = 0; }

void InputLatency::FramePresented(int keys_taken, uint32_t present_ms) {
  // The oldest stamps go first, matching the order keys were queued; keys taken without a stamp
  // add nothing.
  for (int i = 0; i < keys_taken && key_count_ > 0; ++i) {
    Add(present_ms - key_stamps_[static_cast<size_t>(key_head_)]);
    key_head_ = (key_head_ + 1) % Keyboard::kCapacity;
    --key_count_;
  }
  for (int i = 0; i < pointer_runs_; ++i) {
    const Run& run = pointer_[static_cast<size_t>(i)];
    for (uint32_t e = 0; e < run.events; ++e) Add(present_ms - run.stamp_ms);
  }
  pointer_runs_ = 0;
}

// The caller's unsigned subtraction wraps: stamp 1005 with present 1000 gives 4294967291, recorded
// as 0. Waits above kLongestMs share the last bucket.
void InputLatency::Add(uint32_t latency_ms) {
  // A stamp a little after the present (clocks read at different moments) counts as 0.
  const uint32_t ms = latency_ms > (1u << 31) ? 0 : std::min(latency_ms, kLongestMs);
  ++histogram_[ms];
  ++count_;
  worst_ms_ = std::max(worst_ms_, ms);
}

uint32_t InputLatency::MedianMs() const {
  if (count_ == 0) return 0;
  // With waits of 10, 20, 30 and 40, middle is 2 and the result 20.
  const uint64_t middle = (count_ + 1) / 2;  // the lower median
  uint64_t seen = 0;
  for (uint32_t ms = 0; ms <= kLongestMs; ++ms) {
    seen += histogram_[ms];
    if (seen >= middle) return ms;
  }
  return kLongestMs;
}

}  // namespace voxflight::window
