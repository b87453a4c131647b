// What the tests of whole passes share: one pass's input, a pass, and readings of the picture
// (the message line, the beams) straight from a framebuffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/game.h"
#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "platform/font.h"
#include "platform/screen.h"

namespace voxflight::passes {

inline FrameInput Idle() { return {}; }
inline FrameInput Key(uint8_t ascii, uint8_t scan = 0) {
  FrameInput in;
  in.has_key = true;
  in.key = {ascii, scan};
  return in;
}
inline FrameInput Mouse(int x, int y, bool left = false, bool right = false) {
  FrameInput in;
  in.mouse_x = x;
  in.mouse_y = y;
  in.left = left;
  in.right = right;
  return in;
}

inline bool Pass(Game& game, const FrameInput& in) {
  ApplyFrameInput(game.machine, in);
  return Step(game);
}

inline Target& TargetOf(Game& game, int i) { return game.world.targets.targets[static_cast<size_t>(i)]; }

// Text row 24 from its first cell: glyph pixels in the colour, the rest 0.
inline bool LineShows(const uint8_t* pixels, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphFor(text[i]);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int expected = (glyph[static_cast<size_t>(row)] & (0x80 >> col)) != 0 ? colour : 0;
        if (pixels[(184 + row) * kScreenWidth + 8 * static_cast<int>(i) + col] != expected) return false;
      }
    }
  }
  return true;
}

inline bool BandIs(const uint8_t* pixels, int x0, int x1, int colour) {
  for (int y = 184; y <= 191; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (pixels[y * kScreenWidth + x] != colour) return false;
    }
  }
  return true;
}

inline int CountOf(const uint8_t* pixels, int colour) {
  int n = 0;
  for (int k = 0; k < kFramebufferSize; ++k) n += pixels[k] == colour ? 1 : 0;
  return n;
}

// In the odd columns 1..157, which mode 1 does not paint, the left beam still shows in yellow
// within a row of its line, away from the message line's rows.
inline bool LeftBeamShowsInOddColumns(const uint8_t* pixels, int colour) {
  for (int x = 1; x <= 157; x += 2) {
    const double line_y = 199.0 - 99.0 * x / 158.0;
    if (line_y >= 183.0 && line_y <= 192.0) continue;
    bool found = false;
    for (int y = static_cast<int>(line_y) - 1; y <= static_cast<int>(line_y) + 2; ++y) {
      found = found || pixels[y * kScreenWidth + x] == colour;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace voxflight::passes
