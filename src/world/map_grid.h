// The 12x12 field layout: which tile texture each cell carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace voxflight {

inline constexpr int kMapGridSize = 14;
inline constexpr int kCellSize = 10000;

// [row = y / 10000][column = x / 10000]; the border row and column hold 0.
using MapGrid = std::array<std::array<int16_t, kMapGridSize>, kMapGridSize>;

// The built-in layout, line r giving row r + 1 of the field.
extern const std::array<std::array<int16_t, 12>, 12> MapData;

void LoadMapGrid(MapGrid& grid);

// Values below 7 carry FineTile, above 6 CoarseTile.
constexpr bool UsesCoarseTile(int16_t cell_value) { return cell_value > 6; }

}  // namespace voxflight
