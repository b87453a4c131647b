// The crosshair drawn over the shown picture, never into the game's frame: where its bars fall
// in the window or on the page for a given layout of the picture; plain arithmetic, no windowing
// library.
#pragma once

#include <array>

#include "frontends/common/presentation.h"

namespace voxflight {

// Four bars around the aimed pixel (kAimColumn, kAimRow), each a light core inside a dark edge,
// so that it shows on the sky, the ground and the targets alike. The bars end one frame pixel
// short of the aimed one, which stays uncovered so the player sees the red of a target under
// it; their length and offsets are counted in frame pixels, so the cross grows with the
// picture, and their thickness grows by one output pixel for every 960 pixels of the picture's
// width (2 at the window's default 960x720), the dark edge about half as thick on each side.
struct CrosshairBars {
  static constexpr int kBars = 4;
  // Dark edges first, then the light cores drawn over them; empty bars (a picture too small
  // to hold them) have no area.
  std::array<PixelRect, kBars> dark{};
  std::array<PixelRect, kBars> light{};
};

// For the picture drawn in `area` (output pixels); every bar lies inside it.
CrosshairBars CrosshairFor(const PixelRect& area);

}  // namespace voxflight
