// Seeding the random generator from the clock.
#include "tables/random.h"

#include <cmath>

namespace voxflight {

void Random::SeedFromTimeOfDay(double seconds_since_midnight) {
  const long long hundredths = std::llround(seconds_since_midnight * 100.0);
  state_ = static_cast<uint32_t>(static_cast<unsigned long long>(hundredths) & kMask);
}

}  // namespace voxflight
