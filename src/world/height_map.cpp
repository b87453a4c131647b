// Building the height map.
#include "world/height_map.h"

#include "platform/screen.h"
#include "tables/random.h"
#include "tables/rounding.h"

namespace voxflight {

void DrawHills(Screen& screen, std::span<const Hill> hills) {
  screen.FillBox(0, 0, 127, 127, 4);
  // Levels rise in the outer loop and each ring's colour is its level, so a pixel ends
  // as the highest level whose ring passes through it.
  for (int level = 4; level <= 63; ++level) {
    for (const Hill& hill : hills) {
      if (hill.peak < level) continue;
      for (const CopyOffset& offset : CopyOffsets) {
        screen.DrawCircle(hill.x + offset.dx, hill.y + offset.dy, hill.peak - level, level);
      }
    }
  }
}

void BuildHeightMap(Screen& screen, Random& rng, TileTexture& height_map) {
  // The hill list lives only while the rings are drawn.
  std::array<Hill, kHillSlots> hills{};
  for (int i = 0; i < kHillCount; ++i) {
    const double u1 = rng.Next();
    const double u2 = rng.Next();
    const double u3 = rng.Next();
    Hill& h = hills[static_cast<size_t>(i)];
    h.x = static_cast<int16_t>(RoundHalfEven(u1 * 127.0));
    h.y = static_cast<int16_t>(RoundHalfEven(u2 * 127.0));
    h.peak = static_cast<int16_t>(RoundHalfEven(u3 * 10.0 + 4.0));
  }
  DrawHills(screen, std::span<const Hill>(hills.data(), kHillCount));
  CaptureSquare(screen, height_map);
  screen.ClearScreen();
}

}  // namespace voxflight
