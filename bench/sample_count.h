// How many samples the ray-caster takes for a frame: the measure behind ns and instructions per sample.
#pragma once

#include <cstdint>

#include "render/view_profile.h"

namespace voxflight {

struct GameState;
struct LookupTables;
struct World;

// The samples CastViewReference takes in this state, counted as its loop takes them (a ray
// ends early once its column is full); draws nothing and changes nothing.
int64_t CountSamples(const ViewProfile& profile, const GameState& state, const LookupTables& tables,
                     const World& world);

}  // namespace voxflight
