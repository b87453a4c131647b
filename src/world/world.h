// Everything the world generator builds: field layout, textures, relief and targets.
#pragma once

#include "world/cast_cache.h"
#include "world/map_grid.h"
#include "world/targets.h"
#include "world/tile_texture.h"

namespace voxflight {

struct World {
  MapGrid map_grid{};
  TileTexture fine_tile{};
  TileTexture coarse_tile{};
  TileTexture height_map{};
  Targets targets;
  // The grids above recast for the ray-caster; built at start-up right after the height map.
  CastCache cast_cache;
};

}  // namespace voxflight
