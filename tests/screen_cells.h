// Test helper: whether a text cell of the screen shows a character as the font draws it.
#pragma once

#include <gtest/gtest.h>

#include "platform/font.h"
#include "platform/screen.h"

namespace voxflight {

// Whether the 8x8 cell at (row, column), both from 1, shows the character: glyph pixels in the
// colour, the rest 0.
inline ::testing::AssertionResult CellShows(const Screen& screen, int row, int column, char c, int colour) {
  const Glyph& glyph = GlyphFor(c);
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const int want = (glyph[static_cast<size_t>(dy)] & (0x80 >> dx)) != 0 ? colour : 0;
      const int x = 8 * (column - 1) + dx;
      const int y = 8 * (row - 1) + dy;
      if (screen.ReadPixel(x, y) != want) {
        return ::testing::AssertionFailure() << "cell (" << row << ", " << column << ") pixel (" << x << ", "
                                             << y << ") is " << screen.ReadPixel(x, y) << ", want " << want
                                             << " for '" << c << "'";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace voxflight
