// Division by a small constant as a multiplication, for the range where the two agree exactly.
#pragma once

#include <cstdint>

namespace voxflight {

// x / d == (x * Reciprocal(d)) >> 32 for every 0 <= x with x * (Reciprocal(d) * d - 2^32) < 2^32:
// the rounding error of the reciprocal, times x, stays below the smallest step of x / d.
constexpr uint64_t Reciprocal(int32_t d) {
  return ((uint64_t{1} << 32) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
}
constexpr bool ReciprocalExactBelow(int32_t d, uint64_t x_limit) {
  return x_limit * (Reciprocal(d) * static_cast<uint64_t>(d) - (uint64_t{1} << 32)) < (uint64_t{1} << 32);
}

}  // namespace voxflight
