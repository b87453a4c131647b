// The 12x12 field layout: which tile texture each cell carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace voxflight {

inline constexpr int kMapGridSize = 14;
inline constexpr int32_t kCellSize = 10000;
// A ray samples the field from the start of cell 1 to the start of cell 12: its first sample
// below kFieldLow or above kFieldHigh is its last.
inline constexpr int32_t kFieldLow = 1 * kCellSize;
inline constexpr int32_t kFieldHigh = 12 * kCellSize;
// The player stays strictly inside the open area, the field less its outer cells, so every
// ray starts well inside the field.
inline constexpr int32_t kOpenLow = 2 * kCellSize;
inline constexpr int32_t kOpenHigh = 11 * kCellSize;

// [row = y / 10000][column = x / 10000]; the border row and column hold 0.
using MapGrid = std::array<std::array<int16_t, kMapGridSize>, kMapGridSize>;

// The built-in layout, line r giving row r + 1 of the field.
extern const std::array<std::array<int16_t, 12>, 12> MapData;

void LoadMapGrid(MapGrid& grid);

// Values below 7 carry FineTile, above 6 CoarseTile.
constexpr bool UsesCoarseTile(int16_t cell_value) { return cell_value > 6; }

}  // namespace voxflight
