// The column ray-caster: one frame of voxel landscape straight into the framebuffer.
#pragma once

#include <cstdint>

#include "render/view_profile.h"

namespace voxflight {

struct GameState;
struct LookupTables;
struct World;

// The screen pixel whose target, when the landscape paints one there, the weapon takes.
inline constexpr int kCrosshairColumn = 160;
inline constexpr int kCrosshairRow = 100;

// Draws the landscape with the profile from the player's viewpoint; refreshes the target
// boxes first, paints target samples 255 and notes in seen_target the target painted under
// the crosshair. Pixels the profile does not write keep their contents.
void CastView(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
              uint8_t* framebuffer);

// The same frame by the same caster, its strips written without AVX2 on any processor: the
// tests hold this way to the reference too where CastView takes the AVX2 one.
void CastViewWithoutAvx2(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
                         uint8_t* framebuffer);

// The same frame computed step by step as plainly as possible: the reference the fast
// caster is checked against.
void CastViewReference(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
                       uint8_t* framebuffer);
// The reference frame, returning the samples its rays took, counted as the loop takes them
// (a ray ends early once its column is full): the measure behind time and instructions per sample.
int64_t CastViewReferenceCounted(const ViewProfile& profile, GameState& state, const LookupTables& tables,
                                 World& world, uint8_t* framebuffer);

}  // namespace voxflight
