// The shot shown over the picture, never into the game's frame: the game's two beams drawn by
// the host for a moment after each shot, fading out, and a flash of the crosshair on a hit.
// The game's own beams last two frames and the landscape paints over most of them, so in the
// full-resolution view a shot would otherwise hardly show. Plain arithmetic, no windowing
// library.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/common/presentation.h"

namespace voxflight {

// How long the beams stay over the picture after a shot, fading from opaque to nothing.
inline constexpr uint64_t kBeamShowMs = 130;
// How long the crosshair shows the hit colour after a hit.
inline constexpr uint64_t kHitFlashMs = 250;

// The beams' opacity (0..255) `since_ms` after the shot: 255 at the shot, falling evenly to 0
// at kBeamShowMs and after.
int BeamAlpha(uint64_t since_ms);

// Watches the game's state after every frame for shots and hits.
class ShotWatch {
 public:
  // After a frame of the game has run at `now_ms`: its `laser_timer` and the flight's hit count
  // so far. The game sets the timer when it fires and counts it down from the next frame on,
  // so a shot is a frame whose timer rose; a new hit raises the count.
  void AfterFrame(int16_t laser_timer, int hits, uint64_t now_ms);
  // A new game: nothing shown, nothing counted.
  void Reset() { *this = ShotWatch{}; }

  // The beams' opacity at `now_ms`: 0 when none are shown.
  int beam_alpha(uint64_t now_ms) const;
  // The crosshair flashes at `now_ms`.
  bool hit_flash(uint64_t now_ms) const;

 private:
  int16_t last_timer_ = 0;
  int hits_ = 0;
  bool shot_ = false;
  uint64_t shot_ms_ = 0;
  bool hit_ = false;
  uint64_t hit_ms_ = 0;
};

// The beams for the picture drawn in `area` (output pixels), as one rectangle an output row
// each, every one inside the area: each beam runs through the centres of the frame pixels at
// its two ends and covers every pixel the game's own line lights there (at least one output
// pixel wide), each row's piece reaching along the line to where the next row's begins, so
// that no gap opens on a shallow line; nothing reaches past the end pixels. Written into
// `rows`, whose room is kept from one layout to the next.
void BeamRows(const PixelRect& area, std::vector<PixelRect>& rows);

}  // namespace voxflight
