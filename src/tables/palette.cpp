// Loading the palette: a 128-entry ramp from black through green to cyan, then five single entries.
#include "tables/palette.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "tables/rounding.h"

namespace voxflight {

void LoadPalette(Screen& screen) {
  std::array<uint8_t, 128 * 3> ramp{};
  size_t n = 0;
  for (int c = 0; c <= 63; ++c) {
    const auto quarter = static_cast<uint8_t>(RoundHalfEven(c / 4.0));
    ramp[n++] = quarter;
    ramp[n++] = static_cast<uint8_t>(c);
    ramp[n++] = quarter;
  }
  for (int c = 0; c <= 63; ++c) {
    ramp[n++] = static_cast<uint8_t>(RoundHalfEven(16.0 - c / 4.0));
    ramp[n++] = 63;
    ramp[n++] = static_cast<uint8_t>(std::min(c + 16, 63));
  }
  screen.SetDacEntries(0, ramp);
  screen.SetPalette(0, 0x000000);
  screen.SetPalette(1, 17u << 16);
  screen.SetPalette(253, 63u | (63u << 8) | (63u << 16));
  screen.SetPalette(254, 63u | (63u << 8));
  screen.SetPalette(255, 63u);
}

}  // namespace voxflight
