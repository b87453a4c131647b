// Real-to-integer conversion as the whole program does it: nearest, halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

namespace voxflight {

// Rounds under the default floating-point mode, which sends halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -1.5 -> -2).
inline int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace voxflight
