// The program's random generator: a 24-bit linear congruential one giving reals in [0, 1).
#pragma once

#include <cstdint>

namespace voxflight {

class Random {
 public:
  static constexpr uint32_t kStartState = 327680;
  static constexpr uint32_t kMask = 0xFFFFFF;

  // Next value: state = (state * 214013 + 2531011) mod 2^24, value = state / 2^24.
  double Next() {
    state_ = static_cast<uint32_t>((uint64_t{state_} * 214013u + 2531011u) & kMask);
    return static_cast<double>(state_) / (double{kMask} + 1.0);
  }

  uint32_t state() const { return state_; }
  void set_state(uint32_t state) { state_ = state & kMask; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace voxflight
