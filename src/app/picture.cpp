// The picture for the player's eyes, at the frame's size or N times it.
#include <algorithm>
#include <cstring>

#include "app/program.h"

namespace voxflight {

namespace {

// Whether the profile's cast writes pixel (x, y) every frame.
bool ProfileWrites(const ViewProfile& p, int x, int y) {
  return x % p.column_step == 0 && (p.row_step == 1 || y % p.row_step == 0);
}

void FillBlock(uint8_t* picture, int scale, int x, int y, uint8_t colour) {
  const int width = kScreenWidth * scale;
  uint8_t* row = picture + static_cast<ptrdiff_t>(y) * scale * width + static_cast<ptrdiff_t>(x) * scale;
  for (int r = 0; r < scale; ++r, row += width) std::memset(row, colour, static_cast<size_t>(scale));
}

}  // namespace

void DrawPicture(const Game& game, int scale, uint8_t* picture, PictureWorkers* workers) {
  const Screen::Framebuffer& frame = game.machine.screen.framebuffer();
  if (scale <= 1) {
    std::memcpy(picture, frame.data(), frame.size());
    return;
  }
  scale = std::min(scale, kLargestRenderScale);
  const ViewProfile* profile = ProfileForMode(game.state.view_mode);
  if (profile == nullptr) {
    // No landscape this frame: the frame itself, enlarged.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) FillBlock(picture, scale, x, y, frame[static_cast<size_t>(y * kScreenWidth + x)]);
    }
    return;
  }
  if (workers != nullptr) {
    workers->Cast(*profile, game, scale, picture);
  } else {
    CastHighResolution(*profile, game.state, game.tables, game.world, scale, picture, 0, kScreenWidth * scale);
  }
  // A frame pixel belongs to a 2-D layer when the frame differs there from what the landscape
  // left (drawn after the cast), or, where the cast never writes, when it is not the black the
  // screen was cleared to (drawn before it and kept).
  const bool kept = game.keep_landscape;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto i = static_cast<size_t>(y * kScreenWidth + x);
      const uint8_t shown = frame[i];
      const bool layer = ProfileWrites(*profile, x, y) ? kept && shown != game.landscape[i] : shown != 0;
      if (layer) FillBlock(picture, scale, x, y, shown);
    }
  }
}

}  // namespace voxflight
