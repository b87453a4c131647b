// The window's frame statistics.
#include "frontends/window/timing/frame_stats.h"

#include <cstdio>
#include <ctime>

namespace voxflight::window {

// Adds up what frames cost in wall and processor time and formats the totals as one report line.
// While measuring, each frame must call StepBegins, PresentBegins and PresentEnds in that order,
// since each interval is the difference between marks the earlier calls left. The processor clock
// is per thread, so all three belong on one thread.
CostMark CostMark::Now() {
  auto read = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
  };
  return {read(CLOCK_MONOTONIC), read(CLOCK_THREAD_CPUTIME_ID)};
}

void FrameStats::Start(uint64_t counter) {
  first_frame_ = counter;
  last_frame_ = counter;
}

void FrameStats::StepBegins(int keys_pending) {
  if (!measuring_) return;
  step_ = CostMark::Now();
  keys_before_step_ = keys_pending;
}

void FrameStats::PresentBegins() {
  if (measuring_) present_ = CostMark::Now();
}

void FrameStats::PresentEnds(bool drawn, int keys_pending, uint32_t now_ms) {
  // Counted before the measuring check, because frames() is needed without measurement too.
  ++frames_;
  if (!measuring_) return;
  const CostMark end = CostMark::Now();
  // The step's cost runs up to PresentBegins, so work between the two calls counts as the step's.
  step_cpu_ns_ += present_.cpu_ns - step_.cpu_ns;
  if (drawn) {
    ++drawn_;
    present_wall_ns_ += end.wall_ns - present_.wall_ns;
    present_cpu_ns_ += end.cpu_ns - present_.cpu_ns;
  }
  // The drop in pending keys is what the step consumed: 5 before and 3 left gives 2.
  latency_.FramePresented(keys_before_step_ - keys_pending, now_ms);
}

std::string FrameStats::Line(uint64_t ticks_per_second, const char* renderer) const {
  // The rate between the first and the last frame's start, the span the pacing governs.
  const double seconds =
      ticks_per_second > 0 ? static_cast<double>(last_frame_ - first_frame_) / static_cast<double>(ticks_per_second) : 0.0;
  // N frame starts enclose N - 1 intervals: 61 frames over 1 second give 60 fps. A single frame
  // spans no time and reports 0.
  const double fps = seconds > 0 && frames_ > 0 ? static_cast<double>(frames_ - 1) / seconds : 0.0;
  auto mean_ms = [](uint64_t total_ns, uint64_t count) {
    return count > 0 ? static_cast<double>(total_ns) / 1e6 / static_cast<double>(count) : 0.0;
  };
  char line[512];
  std::snprintf(line, sizeof line,
                "frames=%llu seconds=%.3f fps=%.2f renderer=%s drawn=%llu present_ms=%.3f present_cpu_ms=%.3f "
                "step_cpu_ms=%.3f inputs=%llu latency_median_ms=%u latency_worst_ms=%u render_scale=%d render_cap=%d",
                static_cast<unsigned long long>(frames_), seconds, fps, renderer,
                static_cast<unsigned long long>(drawn_), mean_ms(present_wall_ns_, drawn_),
                mean_ms(present_cpu_ns_, drawn_), mean_ms(step_cpu_ns_, frames_),
                static_cast<unsigned long long>(latency_.count()), latency_.MedianMs(), latency_.WorstMs(), render_scale_, render_cap_);
  return line;
}

}  // namespace voxflight::window
