// The two tile textures: domes of rings drawn with the circle operation and captured pixel by pixel.
#include "world/tile_texture.h"

#include "platform/screen.h"
#include "tables/rounding.h"

namespace voxflight {

void CaptureSquare(const Screen& screen, TileTexture& grid) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      grid[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<int16_t>(screen.ReadPixel(x, y));
    }
  }
}

void DrawDome(Screen& screen, DomeColours rule) {
  screen.FillBox(0, 0, 127, 127, 1);
  screen.FillBox(60, 60, 70, 70, 66);
  for (int d = 0; d <= 63; ++d) {
    // (66 - d) / 5 never ends in exactly a half, so the rounding meets no tie.
    const int colour = rule == DomeColours::kFine ? 66 - d : RoundHalfEven((66 - d) / 5.0);
    screen.DrawCircle(64, 64, d, colour);
    screen.DrawCircle(64, 65, d, colour);
    screen.DrawCircle(65, 65, d, colour);
  }
}

void BuildTileTextures(Screen& screen, TileTexture& fine_tile, TileTexture& coarse_tile) {
  DrawDome(screen, DomeColours::kFine);
  CaptureSquare(screen, fine_tile);
  screen.ClearScreen();
  DrawDome(screen, DomeColours::kCoarse);
  CaptureSquare(screen, coarse_tile);
}

}  // namespace voxflight
