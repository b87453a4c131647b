// Start-up, the frame loop's pass, and the step a backend runs once per displayed frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/game.h"
#include "app/picture_workers.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "play/controls.h"
#include "play/weapon.h"
#include "render/cast_high.h"
#include "render/cast_view.h"
#include "tables/palette.h"

namespace voxflight {

// The seeds a host may give start-up: every state of the random generator.
inline constexpr uint32_t kLargestSeed = Random::kMask;
// The message a hit sets: a host that counts hits or echoes them outside the picture compares
// the game's message with this.
inline constexpr std::string_view kHitMessage = kMessageTargetTerminated;

// What hosts need of the game's own numbers, so that none of them is copied into a host: the
// frame loop's rate (kFramesPerSecond, one pass per refresh), the picture's size (kScreenWidth,
// kScreenHeight), the keys of view modes 1..8 (kViewModeKeys), the mouse driver's range and rest
// point (kMouseLargestX, kMouseLargestY, kMouseRestX, kMouseRestY), and the pixel a shot tests:
inline constexpr int kAimColumn = kCrosshairColumn;
inline constexpr int kAimRow = kCrosshairRow;
// The two beams a shot draws (kBeamLines, each from_column, from_row to to_column, to_row), in
// the beams' colour, for laser_timer's frames; a host that shows the shot outside the frame
// draws the same lines.
inline constexpr const BeamLine (&kShotBeams)[2] = kBeamLines;
inline constexpr int kShotColour = kColourBeam;
// The colour the game paints its targets in.
inline constexpr int kTargetColour = kColourTarget;

// The start-up sequence; leaves the game running, reading the no-mouse line, or failed. The
// generator takes `seed` (masked to its 24 bits) as its state when start-up reseeds it.
void StartUp(Game& game, uint32_t seed);
// The seed a host without one of its own gives start-up: the hundredths of a second since
// midnight (0..8639999, which fits the generator's 24 bits), so each run makes a new world.
uint32_t SeedFromClock(const Clock& clock);
// One pass of the frame loop; false once the pass has read Escape.
bool RunFrame(Game& game);
// What a backend calls once per frame: a pass of the frame loop, or the no-mouse line input
// fed with the keys waiting. Returns false once the program has ended (or failed).
bool Step(Game& game);

// The picture a host shows the player: 320 * scale x 200 * scale colour indices, row-major, in
// a buffer the host owns (kLargestPictureBytes holds every scale). At scale 1 it is the game's
// frame, byte for byte. At 2..kLargestRenderScale it is the landscape drawn again at that size
// from the frame's state, every pixel painted, with the frame's own 2-D layers (the map panel
// and its dots, the beams, the message line, the text) over it as blocks of scale x scale.
// For the layers the host sets game.keep_landscape before the frames it draws from.
inline constexpr int kLargestPictureBytes = kFramebufferSize * kLargestRenderScale * kLargestRenderScale;
// With `workers`, the landscape's columns are shared among their threads.
void DrawPicture(const Game& game, int scale, uint8_t* picture, PictureWorkers* workers = nullptr);
// The frame's 2-D layers over a picture of its landscape at 2..kLargestRenderScale: DrawPicture's
// last step, apart so that it can be timed.
void DrawPictureLayers(const Game& game, const ViewProfile& profile, int scale, uint8_t* picture);

}  // namespace voxflight
