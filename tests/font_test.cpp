// Tests of the text grid's bitmap font: blank space, lit and distinct glyphs, the box for unknown characters.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace voxflight {
namespace {

bool IsBlank(const Glyph& glyph) {
  for (const uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

// Column of the leftmost lit pixel of a row, 0 being the left edge; the row must not be blank.
int LeftmostColumn(uint8_t row) { return std::countl_zero(row); }

// Column of the rightmost lit pixel of a row; the row must not be blank.
int RightmostColumn(uint8_t row) { return 7 - std::countr_zero(row); }

TEST(FontTest, SpaceIsBlank) { EXPECT_TRUE(IsBlank(GlyphFor(' '))); }

TEST(FontTest, EveryOtherPrintableCharacterHasALitPixel) {
  for (int c = kFontFirst + 1; c <= kFontLast; ++c) {
    EXPECT_FALSE(IsBlank(GlyphFor(static_cast<char>(c)))) << "character " << c;
  }
}

TEST(FontTest, AllPrintableGlyphsAreDistinct) {
  for (int a = kFontFirst; a <= kFontLast; ++a) {
    for (int b = a + 1; b <= kFontLast; ++b) {
      EXPECT_NE(GlyphFor(static_cast<char>(a)), GlyphFor(static_cast<char>(b)))
          << "characters " << a << " and " << b;
    }
  }
}

TEST(FontTest, RowsRunTopDownWithBitSevenOnTheLeft) {
  // A slash climbs to the right and a backslash falls to the right.
  const Glyph& slash = GlyphFor('/');
  const Glyph& backslash = GlyphFor('\\');
  int top = 0;
  while (slash[static_cast<size_t>(top)] == 0) ++top;
  int bottom = 7;
  while (slash[static_cast<size_t>(bottom)] == 0) --bottom;
  EXPECT_GT(LeftmostColumn(slash[static_cast<size_t>(top)]), LeftmostColumn(slash[static_cast<size_t>(bottom)]));
  top = 0;
  while (backslash[static_cast<size_t>(top)] == 0) ++top;
  bottom = 7;
  while (backslash[static_cast<size_t>(bottom)] == 0) --bottom;
  EXPECT_LT(LeftmostColumn(backslash[static_cast<size_t>(top)]),
            LeftmostColumn(backslash[static_cast<size_t>(bottom)]));
}

TEST(FontTest, CharactersOutsideThePrintableRangeShowABoxOutline) {
  const Glyph box = GlyphFor('\0');

  // The box is a closed rectangle: full top and bottom edges, only the two side pixels between.
  int top = 0;
  while (top < 8 && box[static_cast<size_t>(top)] == 0) ++top;
  ASSERT_LT(top, 8) << "the box glyph is blank";
  int bottom = 7;
  while (box[static_cast<size_t>(bottom)] == 0) --bottom;
  ASSERT_GE(bottom - top, 2);
  const int left = LeftmostColumn(box[static_cast<size_t>(top)]);
  const int right = RightmostColumn(box[static_cast<size_t>(top)]);
  ASSERT_GE(right - left, 2);
  const auto span = static_cast<uint8_t>((0xFFu >> left) & (0xFFu << (7 - right)));
  const auto sides = static_cast<uint8_t>((0x80u >> left) | (0x80u >> right));
  for (int row = 0; row < 8; ++row) {
    const uint8_t expected = (row == top || row == bottom) ? span : (row > top && row < bottom) ? sides : 0;
    EXPECT_EQ(box[static_cast<size_t>(row)], expected) << "box row " << row;
  }

  for (int c = kFontFirst; c <= kFontLast; ++c) {
    EXPECT_NE(GlyphFor(static_cast<char>(c)), box) << "character " << c << " looks like the box";
  }
  for (int c = 0; c < 256; ++c) {
    if (c >= kFontFirst && c <= kFontLast) continue;
    EXPECT_EQ(GlyphFor(static_cast<char>(c)), box) << "character code " << c;
  }
}

}  // namespace
}  // namespace voxflight
