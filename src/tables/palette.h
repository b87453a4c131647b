// The game's palette: the landscape ramp and the fixed colours.
#pragma once

namespace voxflight {

class Screen;

// Colour indices with a fixed meaning.
inline constexpr int kColourBlack = 0;
inline constexpr int kColourMapPanel = 1;
inline constexpr int kColourText = 15;
inline constexpr int kColourSky = 125;
inline constexpr int kColourLandscapeMax = 127;
inline constexpr int kColourPlayerDot = 253;
inline constexpr int kColourBeam = 254;
inline constexpr int kColourTarget = 255;

void LoadPalette(Screen& screen);

}  // namespace voxflight
