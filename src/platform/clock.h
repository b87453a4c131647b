// The time of day, the one clock the game reads (to seed its generator).
#pragma once

namespace voxflight {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, with hundredths.
  virtual double SecondsSinceMidnight() const = 0;
};

// The host's local time of day.
class SystemClock final : public Clock {
 public:
  double SecondsSinceMidnight() const override;
};

}  // namespace voxflight
