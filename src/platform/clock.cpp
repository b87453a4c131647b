// The host's time of day.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace voxflight {

// Adds the local hours, minutes and seconds to the whole hundredths left over from one clock
// reading, so 01:02:03.457 gives 3723.45.
double SystemClock::SecondsSinceMidnight() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same reading as t, so the fraction belongs to the second it is added to.
  const auto since_second = now - std::chrono::system_clock::from_time_t(t);
  const long long hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(hundredths) / 100.0;
}

}  // namespace voxflight
