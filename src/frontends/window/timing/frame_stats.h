// What --frame-stats reports when the window closes: the frame rate, where a frame's time goes
// (the game's step, the presents that drew a new picture or showed the window again), and how
// long the player's input takes to reach the screen. No windowing library: the session hands
// in its clock readings.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/window/input/input_latency.h"

namespace voxflight::window {

// A moment on the wall clock and on this thread's processor clock.
struct CostMark {
  uint64_t wall_ns = 0;
  uint64_t cpu_ns = 0;
  static CostMark Now();
};

class FrameStats {
 public:
  // Without `measuring`, only the frames shown are counted (the test pad steps by them) and no
  // clock is read.
  explicit FrameStats(bool measuring) : measuring_(measuring) {}

  // The loop starts with its first frame at `counter` (the performance counter's ticks).
  void Start(uint64_t counter);
  // A later frame starts at `counter`, after the wait.
  void FrameStarts(uint64_t counter) { last_frame_ = counter; }

  // The game's step is about to run with `keys_pending` keystrokes in its buffer.
  void StepBegins(int keys_pending);
  void PresentBegins();
  // The frame's present is over: `drawn` when a picture was drawn or shown again; the step
  // left `keys_pending` keystrokes; `now_ms` is the input events' clock.
  void PresentEnds(bool drawn, int keys_pending, uint32_t now_ms);

  uint64_t frames() const { return frames_; }
  // The picture's scale now (1: the exact frame).
  // The scale of the last picture, and the largest its area holds (what `auto` may reach).
  void set_render_scale(int scale, int cap) {
    render_scale_ = scale;
    render_cap_ = cap;
  }
  // Told of each input event by the input pump.
  InputLatency& latency() { return latency_; }

  // The report, one line without its newline: frames=N seconds=S fps=F renderer=R drawn=D
  // present_ms= present_cpu_ms= step_cpu_ms= inputs= latency_median_ms= latency_worst_ms=
  // render_scale= render_cap=.
  std::string Line(uint64_t ticks_per_second, const char* renderer) const;

 private:
  bool measuring_;
  uint64_t first_frame_ = 0;
  uint64_t last_frame_ = 0;
  uint64_t frames_ = 0;  // shown
  CostMark step_;
  CostMark present_;
  int keys_before_step_ = 0;
  uint64_t drawn_ = 0;
  uint64_t present_wall_ns_ = 0;
  uint64_t present_cpu_ns_ = 0;
  uint64_t step_cpu_ns_ = 0;
  InputLatency latency_;
  int render_scale_ = 1;
  int render_cap_ = 1;
};

}  // namespace voxflight::window
