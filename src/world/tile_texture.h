// The 128x128 grids the landscape is made of, drawn on the screen and read back.
#pragma once

#include <array>
#include <cstdint>

namespace voxflight {

class Screen;

inline constexpr int kTileSize = 128;

// [row][column], row-major.
using TileTexture = std::array<std::array<int16_t, kTileSize>, kTileSize>;

// Copies screen columns 0..127, rows 0..127 into the grid: grid[y][x] = ReadPixel(x, y).
void CaptureSquare(const Screen& screen, TileTexture& grid);

enum class DomeColours { kFine, kCoarse };
// Draws one dome of concentric elliptical rings into the square (0,0)-(127,127).
void DrawDome(Screen& screen, DomeColours rule);
// Draws and captures FineTile, then CoarseTile; the coarse drawing stays on the screen.
void BuildTileTextures(Screen& screen, TileTexture& fine_tile, TileTexture& coarse_tile);

}  // namespace voxflight
