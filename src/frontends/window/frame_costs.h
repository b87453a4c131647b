// Where the window's frame time goes, for --frame-stats.
#pragma once

#include <cstdint>

namespace voxflight::window {

// A moment on the wall clock and on this thread's processor clock, for --frame-stats.
struct CostMark {
  uint64_t wall_ns = 0;
  uint64_t cpu_ns = 0;

  static CostMark Now();
};

// Where a frame's time goes: the game's step, and the presents that drew a new picture or
// showed the window again (the others only compare the frame with the one shown).
class FrameCosts {
 public:
  void Add(const CostMark& step, const CostMark& present, const CostMark& end, bool drawn);
  // Appends the means to the frame-stats line on standard error.
  void Print(uint64_t frames) const;

 private:
  uint64_t drawn_ = 0;
  uint64_t present_wall_ns_ = 0;
  uint64_t present_cpu_ns_ = 0;
  uint64_t step_cpu_ns_ = 0;
};

}  // namespace voxflight::window
