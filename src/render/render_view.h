// Drawing the frame's landscape in the current view mode.
#pragma once

namespace voxflight {

struct GameState;
struct LookupTables;
struct World;
class Screen;

// Runs the ray-caster with the profile of view_mode; a mode outside 1..8 draws nothing.
void RenderView(GameState& state, const LookupTables& tables, World& world, Screen& screen);

}  // namespace voxflight
