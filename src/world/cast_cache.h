// The world's grids recast for the ray-caster: one byte per texel, heights per height rule.
#pragma once

#include <array>
#include <cstdint>

#include "world/tile_texture.h"

namespace voxflight {

struct LookupTables;

inline constexpr int kTexelsPerTile = kTileSize * kTileSize;
inline constexpr int kTileKinds = 2;    // 0 FineTile, 1 CoarseTile
inline constexpr int kHeightRules = 4;  // in the order of HeightRule

// Built once at start-up, after the height map, from the two tile textures, the height map and
// the lift and half tables; the caster reads it instead of those. It is derived data: whoever
// changes a grid afterwards must build it again. Until it is built (`ready` false), and for a
// world whose values do not fit the bytes, the caster draws with the plain reference instead.
struct CastCache {
  bool ready = false;
  // [rule][kind][2 * (texel_row * 128 + texel_col)]: the sample's height under the rule, and
  // next to it ground_value + tile_value, the colour before fog, in the same cache line.
  std::array<std::array<std::array<uint8_t, 2 * kTexelsPerTile>, kTileKinds>, kHeightRules> texel{};

  friend bool operator==(const CastCache&, const CastCache&) = default;
};

// Fills the cache from the grids and tables; leaves `ready` false when some value lies outside
// the ranges the caster's byte arithmetic relies on (tile and ground values 0..100, colour
// 0..127, ground + 3 * tile at most 255), which the world generator never produces.
void BuildCastCache(const TileTexture& fine_tile, const TileTexture& coarse_tile, const TileTexture& height_map,
                    const LookupTables& tables, CastCache& cache);

}  // namespace voxflight
