// Drawing the frame's landscape in the current view mode.
#pragma once

namespace voxflight {

struct Game;

// Runs the ray-caster with the profile of view_mode; a mode outside 1..8 draws nothing.
void RenderView(Game& game);

}  // namespace voxflight
