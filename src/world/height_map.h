// The relief: 501 random hills drawn as stacked rings with wrap-around and captured.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "world/tile_texture.h"

namespace voxflight {

class Random;

struct Hill {
  int16_t x = 0;     // centre column, 0..127
  int16_t y = 0;     // centre row, 0..127
  int16_t peak = 0;  // peak level, 4..14
};

inline constexpr int kHillCount = 501;
inline constexpr int kHillSlots = 1001;

struct CopyOffset {
  int dx;
  int dy;
};
// Each ring is drawn at nine copies 128 pixels apart, each once at its column and once a
// column further right, so the relief joins up across the edges of the square.
inline constexpr std::array<CopyOffset, 18> CopyOffsets = {{
    {0, 0},      {1, 0},      {128, 0},    {129, 0},    {-128, 0},  {-127, 0},
    {0, 128},    {1, 128},    {0, -128},   {1, -128},   {128, 128}, {129, 128},
    {-128, -128}, {-127, -128}, {-128, 128}, {-127, 128}, {128, -128}, {129, -128},
}};

// Fills the square with ground level 4 and draws the rings of the given hills, level by level.
void DrawHills(Screen& screen, std::span<const Hill> hills);
// Places the hills from the generator (three draws per hill), draws them, captures the
// height map and clears the screen.
void BuildHeightMap(Screen& screen, Random& rng, TileTexture& height_map);

}  // namespace voxflight
