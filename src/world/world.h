// Everything the world generator builds: field layout, textures, relief and targets.
#pragma once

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
};

}  // namespace voxflight
