// Where the window's frame time goes, for --frame-stats.
#include "frontends/window/frame_costs.h"

#include <cstdio>
#include <ctime>

namespace voxflight::window {

// Measures the window's work by differences between marks: the caller takes one before the step,
// one before the present and one after it, Add sums the gaps, and Print turns the sums into means.
CostMark CostMark::Now() {
  auto read = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
  };
  return {read(CLOCK_MONOTONIC), read(CLOCK_THREAD_CPUTIME_ID)};
}

void FrameCosts::Add(const CostMark& step, const CostMark& present, const CostMark& end, bool drawn) {
  step_cpu_ns_ += present.cpu_ns - step.cpu_ns;
  // The step is counted above for each frame, as Print divides it by `frames`; present times are
  // divided by drawn_ alone.
  if (!drawn) return;
  ++drawn_;
  present_wall_ns_ += end.wall_ns - present.wall_ns;
  present_cpu_ns_ += end.cpu_ns - present.cpu_ns;
}

void FrameCosts::Print(uint64_t frames) const {
  auto mean_ms = [](uint64_t total_ns, uint64_t count) {
    return count > 0 ? static_cast<double>(total_ns) / 1e6 / static_cast<double>(count) : 0.0;
  };
  std::fprintf(stderr, " drawn=%llu present_ms=%.3f present_cpu_ms=%.3f step_cpu_ms=%.3f",
               static_cast<unsigned long long>(drawn_), mean_ms(present_wall_ns_, drawn_),
               mean_ms(present_cpu_ns_, drawn_), mean_ms(step_cpu_ns_, frames));
}

}  // namespace voxflight::window
