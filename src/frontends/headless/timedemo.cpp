// The timedemo: a flight played as fast as it goes, each step timed, nothing written.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "frontends/headless/flight.h"
#include "frontends/headless/replay.h"

namespace voxflight::replay {
namespace {

// Every step's time is kept so that the median and the percentile are exact; this bounds the
// memory that takes (40 MB).
constexpr int64_t kMaxTimedFrames = 10'000'000;

// The value below which `fraction` of the sorted times lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction) {
  const auto n = static_cast<double>(sorted.size());
  // Ranks count from 1, hence the `rank - 1` in the index: for 150 times and 0.99, 148.5 rounds up
  // to rank 149, which is index 148. The floor of 1 keeps a tiny fraction from giving rank 0. The
  // list must not be empty, which the caller ensures.
  const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(fraction * n)));
  return sorted[rank - 1];
}

}  // namespace

int RunTimedemo(const Options& o, std::ostream& out, std::ostream& err) {
  Flight flight;
  if (const int status = LoadFlight(o.timedemo_path, o.seed, o.no_mouse, flight, err); status != 0) return status;
  const int64_t frames = flight.script.frames();
  // Checked before the game starts, so the count also bounds the reservation below.
  if (frames > kMaxTimedFrames) {
    err << "voxflight-replay: " << *o.timedemo_path << " has " << frames << " frames; a timedemo times at most "
        << kMaxTimedFrames << "\n";
    return 2;
  }
  std::unique_ptr<Game> game = StartFlight(flight, err);
  if (!game) return 1;

  std::vector<float> step_ns;
  // Reserved up front so that growing the vector does not land inside a timed step.
  step_ns.reserve(static_cast<size_t>(frames));
  script::ScriptPlayer player(flight.script);
  FrameInput input;
  using Clock = std::chrono::steady_clock;
  bool running = game->phase == Phase::kRunning || game->phase == Phase::kReadingLine;
  const Clock::time_point start = Clock::now();
  Clock::time_point before = start;
  while (running && player.Next(input)) {
    ApplyFrameInput(game->machine, input);
    running = Step(*game);
    const Clock::time_point after = Clock::now();
    step_ns.push_back(static_cast<float>(std::chrono::duration<double, std::nano>(after - before).count()));
    // Each step's time starts where the last one ended, so the steps add up to the whole loop with
    // no gaps. Fetching and applying the input therefore count towards the step, as does storing
    // the previous time.
    before = after;
  }
  // `before` now holds the end of the last step, or `start` if none ran.
  const double seconds = std::chrono::duration<double>(before - start).count();

  std::vector<double> sorted_ms(step_ns.begin(), step_ns.end());
  for (double& t : sorted_ms) t /= 1e6;
  std::sort(sorted_ms.begin(), sorted_ms.end());
  const size_t n = sorted_ms.size();
  out << "timedemo " << *o.timedemo_path << "\n";
  char text[512];
  // With no steps there is no middle element, no percentile and no elapsed time to divide by, so
  // only the count is printed.
  if (n == 0) {
    std::snprintf(text, sizeof text, "frames:            0\n");
  } else {
    // Five times give index 2; four give the mean of indexes 1 and 2.
    const double median = n % 2 == 1 ? sorted_ms[n / 2] : (sorted_ms[n / 2 - 1] + sorted_ms[n / 2]) / 2;
    std::snprintf(text, sizeof text,
                  "frames:            %zu\n"
                  "seconds:           %.6f\n"
                  "frames per second: %.1f\n"
                  "median frame:      %.4f ms\n"
                  "99th percentile:   %.4f ms\n",
                  n, seconds, static_cast<double>(n) / seconds, median,
                  Percentile(sorted_ms, 0.99));
  }
  out << text;
  // Flushed first, so that a write failing only when the buffer empties still shows in the
  // stream's state and the exit status.
  out.flush();
  if (!out) {
    err << "voxflight-replay: cannot write the timedemo's figures to standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace voxflight::replay
