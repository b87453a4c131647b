// Building the caster's byte grids from the world's textures at start-up.
#include "world/cast_cache.h"

#include "tables/lookup_tables.h"

namespace voxflight {

void BuildCastCache(const TileTexture& fine_tile, const TileTexture& coarse_tile, const TileTexture& height_map,
                    const LookupTables& t, CastCache& cache) {
  cache.ready = false;
  const TileTexture* const tiles[kTileKinds] = {&fine_tile, &coarse_tile};
  for (size_t kind = 0; kind < kTileKinds; ++kind) {
    for (size_t row = 0; row < kTileSize; ++row) {
      for (size_t col = 0; col < kTileSize; ++col) {
        const int tile = (*tiles[kind])[row][col];
        const int ground = height_map[row][col];
        if (tile < 0 || tile > 100 || ground < 0 || ground > 100) return;
        const int colour = ground + tile;
        const int heights[kHeightRules] = {
            ground + t.LiftTable[static_cast<size_t>(tile)],  // HeightRule::kGroundPlusLift
            t.LiftTable[static_cast<size_t>(tile)],           // HeightRule::kLift
            t.HalfTable[static_cast<size_t>(ground)] + tile,  // HeightRule::kHalfGroundPlusTile
            tile,                                             // HeightRule::kTile
        };
        if (colour > 127) return;
        const size_t texel = row * kTileSize + col;
        for (size_t rule = 0; rule < kHeightRules; ++rule) {
          // The rules the far profiles use stay at or below 150 here, so their rise
          // (at most 8000 * 150 / 40) keeps the top row inside 16 bits.
          if (heights[rule] < 0 || heights[rule] > 255) return;
          cache.texel[rule][kind][2 * texel] = static_cast<uint8_t>(heights[rule]);
          cache.texel[rule][kind][2 * texel + 1] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  cache.ready = true;
}

}  // namespace voxflight
