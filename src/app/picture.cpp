// The picture for the player's eyes, at the frame's size or N times it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "app/program.h"

namespace voxflight {

namespace {

// The layers are looked for a word of pixels at a time; every profile's column step divides it.
constexpr size_t kWord = sizeof(uint64_t);
static_assert(kScreenWidth % kWord == 0);
static_assert([] {
  for (int mode = 1; mode <= 8; ++mode) {
    const ViewProfile* p = ProfileForMode(mode);
    if (p != nullptr && kWord % static_cast<size_t>(p->column_step) != 0) return false;
  }
  return true;
}());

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
  DrawPictureLayers(game, *profile, scale, picture);
}

void DrawPictureLayers(const Game& game, const ViewProfile& profile, int scale, uint8_t* picture) {
  const Screen::Framebuffer& frame = game.machine.screen.framebuffer();
  // A frame pixel belongs to a 2-D layer when the frame differs there from what the landscape
  // left (drawn after the cast), or, where the cast never writes, when it is not the black the
  // screen was cleared to (drawn before it and kept). Most of the frame is neither: eight
  // pixels at a time are passed over unless one of them may be.
  const uint64_t kept = game.keep_landscape ? ~uint64_t{0} : 0;
  uint64_t written_columns = 0;  // 0xff for each column of eight the cast writes
  {
    std::array<uint8_t, kWord> bytes{};
    for (size_t x = 0; x < kWord; x += static_cast<size_t>(profile.column_step)) bytes[x] = 0xff;
    std::memcpy(&written_columns, bytes.data(), kWord);
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint64_t written = profile.row_step == 1 || y % profile.row_step == 0 ? written_columns : 0;
    const auto row = static_cast<size_t>(y * kScreenWidth);
    for (size_t x = 0; x < static_cast<size_t>(kScreenWidth); x += kWord) {
      uint64_t shown = 0;
      uint64_t left = 0;
      std::memcpy(&shown, frame.data() + row + x, kWord);
      std::memcpy(&left, game.landscape.data() + row + x, kWord);
      if ((((shown ^ left) & kept & written) | (shown & ~written)) == 0) continue;
      for (size_t i = x; i < x + kWord; ++i) {
        const uint8_t colour = frame[row + i];
        const int column = static_cast<int>(i);
        const bool layer = ProfileWrites(profile, column, y) ? kept != 0 && colour != game.landscape[row + i] : colour != 0;
        if (layer) FillBlock(picture, scale, column, y, colour);
      }
    }
  }
}

}  // namespace voxflight
