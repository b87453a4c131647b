// How long the player's input takes to reach the screen, for --frame-stats: from each input
// event's time stamp to the end of the present of the first frame that used it. No windowing
// library; times are milliseconds on one clock.
#pragma once

#include <array>
#include <cstdint>

#include "platform/keyboard.h"

namespace voxflight::window {

class InputLatency {
 public:
  // Pointer motion or a button, which the next frame reads.
  void Pointer(uint32_t stamp_ms);
  // Keystrokes that an event at `stamp_ms` put into the game's buffer. The game takes one per
  // frame, so each is used by the frame that polls it, which may be a later one.
  void KeysQueued(int count, uint32_t stamp_ms);
  // The buffer was emptied, or input was thrown away (paused): none of it will be used.
  void KeysCleared();
  void PointerDropped();
  // A frame ran, took `keys_taken` keystrokes from the buffer and read the pointer, and its
  // present ended at `present_ms`.
  void FramePresented(int keys_taken, uint32_t present_ms);

  uint64_t count() const { return count_; }
  // At millisecond resolution; 0 with no input measured. Waits of a second or more count as
  // one second.
  uint32_t MedianMs() const;
  uint32_t WorstMs() const { return worst_ms_; }

 private:
  static constexpr uint32_t kLongestMs = 1000;
  void Add(uint32_t latency_ms);

  // Time stamps of the keystrokes in the game's buffer, oldest first, as the buffer holds them.
  std::array<uint32_t, Keyboard::kCapacity> key_stamps_{};
  int key_head_ = 0;
  int key_count_ = 0;
  // Pointer events since the last frame, as runs of equal stamps: a frame's worth at
  // millisecond resolution fits; more (a stalled loop) merge into the last run.
  struct Run {
    uint32_t stamp_ms = 0;
    uint32_t events = 0;
  };
  std::array<Run, 32> pointer_{};
  int pointer_runs_ = 0;

  std::array<uint64_t, kLongestMs + 1> histogram_{};
  uint64_t count_ = 0;
  uint32_t worst_ms_ = 0;
};

}  // namespace voxflight::window
