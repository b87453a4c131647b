// The fixed world and viewpoints the benchmarks draw from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/game.h"
#include "render/view_profile.h"

namespace voxflight::bench {

inline constexpr uint32_t kBenchSeed = 4242;

// A started game from the fixed seed.
std::unique_ptr<Game> StartedGame(uint32_t seed = kBenchSeed);

struct Viewpoint {
  int32_t x;
  int32_t y;
  int16_t heading;
  int16_t vertical_offset;
};
// The start position, then three others across the field with the horizon low and high.
inline constexpr std::array<Viewpoint, 4> kViewpoints = {{
    {50000, 50000, 0, 1},
    {72000, 38000, 640, 40},
    {31000, 95000, 1210, -30},
    {98000, 64000, 1650, 90},
}};

void PlaceAt(GameState& state, const Viewpoint& v);

// The seven distinct profiles, by the view mode that selects each.
inline constexpr std::array<int, 7> kProfileModes = {1, 2, 3, 4, 5, 7, 8};

}  // namespace voxflight::bench
