// The landscape at N times the frame's size in each direction: a second picture for the
// player's eyes, drawn from the same state as the game's own frame without changing it.
#pragma once

#include <cstdint>

#include "render/view_profile.h"

namespace voxflight {

struct GameState;
struct LookupTables;
struct World;

inline constexpr int kLargestRenderScale = 9;

// Draws columns [first_column, end_column) of the landscape at 320 * scale x 200 * scale
// (scale 2..kLargestRenderScale) into picture, row-major, 320 * scale bytes a row. Every column
// gets its own ray, at the angle between the frame's columns where it lies, and each ray steps
// scale times finer than the profile's, so the landscape keeps its reach, fog and colours.
// Every pixel of those columns is written, whatever the profile's column and row steps. Reads
// the target boxes as the frame's cast left them, so the targets stand where the frame shows
// them; changes nothing in the state or the world.
void CastHighResolution(const ViewProfile& profile, const GameState& state, const LookupTables& tables,
                        const World& world, int scale, uint8_t* picture, int first_column, int end_column);

}  // namespace voxflight
