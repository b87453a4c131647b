// Tests of the corner's text over the picture: the setting's words, what it says when, and its
// pixels read back as the game's font.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/common/corner_overlay.h"
#include "platform/font.h"

namespace voxflight {
namespace {

// The words match exactly: another case, a trailing space, a mere beginning such as "full" and the
// empty text all give nullopt, not a default. Each accepted word must also come back from
// CornerShownName unchanged, so a setting that is written out can be read in again.
TEST(CornerOverlayTest, TheSettingsWords) {
  const struct {
    std::string_view text;
    std::optional<CornerShown> shown;
  } cases[] = {
      {"on", CornerShown::kOn},   {"off", CornerShown::kOff}, {"fullscreen", CornerShown::kFullscreen},
      {"On", std::nullopt},       {"", std::nullopt},         {"full", std::nullopt},
      {"fullscreen ", std::nullopt}, {"true", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCornerShown(c.text), c.shown) << "'" << c.text << "'";
    if (c.shown) {
      EXPECT_EQ(CornerShownName(*c.shown), c.text);
    }
  }
}

// Copies the lines into owned strings, so that one comparison of vectors checks their number,
// order and text together.
std::vector<std::string> Lines(const CornerLines& lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines.count(); ++i) out.emplace_back(lines.line(i));
  return out;
}

// The lines keep a fixed order: paused, message, hits. Without a round, a count of 0 adds no line;
// in a round "hits: 0" is shown behind the clock. Where the setting hides the corner, the round's
// line stays but "paused" and the message still go.
TEST(CornerOverlayTest, WhatTheCornerSays) {
  using S = CornerShown;
  const struct Case {
    const char* name;
    S shown;
    bool fullscreen;
    bool paused;
    std::string_view message;
    int hits;
    std::vector<std::string> lines;
    // Empty means that no round is running; the cases that leave it out rely on this default.
    std::string_view round_left = {};
  } cases[] = {
      {"nothing to say", S::kOn, true, false, "", 0, {}},
      {"paused", S::kOn, false, true, "", 0, {"paused"}},
      {"a message", S::kOn, false, false, "Warning: Ground Contact", 0, {"Warning: Ground Contact"}},
      {"a hit", S::kOn, true, false, "Target terminated", 1, {"Target terminated", "hits: 1"}},
      {"everything", S::kOn, true, true, "Target terminated", 3, {"paused", "Target terminated", "hits: 3"}},
      {"hits after the message", S::kOn, true, false, "", 2, {"hits: 2"}},
      {"off in full screen", S::kOff, true, true, "Target terminated", 3, {}},
      {"off in a window", S::kOff, false, true, "", 1, {}},
      {"full screen only, in full screen", S::kFullscreen, true, true, "", 0, {"paused"}},
      {"full screen only, in a window", S::kFullscreen, false, true, "Target terminated", 1, {}},
      // A round's clock and hits show whatever the setting says, in the third line at most.
      {"a round before a hit", S::kOn, false, false, "", 0, {"2:00 left - hits: 0"}, "2:00"},
      {"a round, everything", S::kOn, true, true, "Target terminated", 3,
       {"paused", "Target terminated", "1:23 left - hits: 3"}, "1:23"},
      {"a round with the corner off", S::kOff, false, true, "Target terminated", 1, {"0:07 left - hits: 1"}, "0:07"},
      {"a round, full screen only, in a window", S::kFullscreen, false, false, "", 2, {"0:00 left - hits: 2"},
       "0:00"},
  };
  for (const Case& c : cases) {
    const std::string hits_text = "hits: " + std::to_string(c.hits);
    EXPECT_EQ(Lines(CornerText(c.shown, c.fullscreen, c.paused, c.message, c.hits, hits_text, c.round_left)),
              c.lines) << c.name;
  }
}

TEST(CornerOverlayTest, ALongLineIsCut) {
  CornerLines lines;
  lines.Add(std::string(60, 'x'));
  ASSERT_EQ(lines.count(), 1);
  EXPECT_EQ(lines.line(0), std::string(CornerLines::kLineChars, 'x'));
  // Together with the first line this offers six; those beyond kMostLines must be dropped without
  // growing the count.
  for (int i = 0; i < 5; ++i) lines.Add("more");
  EXPECT_EQ(lines.count(), CornerLines::kMostLines);
}

// The corner's lit pixels read back as text: each font pixel's square is lit all over or not at
// all, as the glyph says, the squares `scale` on a side, the text inside its box, in the picture.
TEST(CornerOverlayTest, TheTextIsTheGamesFontScaledCrisp) {
  // Two areas start away from (0, 0), so a drawing that left out the area's own offset would fail
  // here.
  const struct Case {
    PixelRect area;
    int scale;
  } cases[] = {
      {{0, 0, 320, 240}, 1},  {{0, 0, 960, 720}, 2},     {{240, 0, 1440, 1080}, 3},
      {{7, 3, 641, 479}, 1},  {{0, 0, 2880, 2160}, 7},
  };
  CornerLines lines;
  lines.Add("paused");
  lines.Add("hits: 12");
  // One picture serves all the cases, so DrawCorner has to replace the box and the rectangles of
  // the call before; leftovers would count as lit pixels.
  CornerPicture picture;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.width << "x" << c.area.height);
    DrawCorner(lines, c.area, picture);
    ASSERT_EQ(picture.scale, c.scale);
    const PixelRect& box = picture.box;
    ASSERT_GT(box.width, 0);
    EXPECT_GE(box.x, c.area.x);
    EXPECT_GE(box.y, c.area.y);
    // Every lit pixel goes in once. The rectangles may cut the glyphs up in any way, but two of
    // them must not overlap.
    std::set<std::pair<int, int>> lit;
    for (const PixelRect& r : picture.lit) {
      ASSERT_GE(r.x, box.x);
      ASSERT_GE(r.y, box.y);
      ASSERT_LE(r.x + r.width, box.x + box.width);
      ASSERT_LE(r.y + r.height, box.y + box.height);
      for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) ASSERT_TRUE(lit.insert({x, y}).second) << "drawn twice";
      }
    }
    // The first glyph's top left square starts the text; it is inside the box by the padding.
    const int s = c.scale;
    const int left = c.area.x + 6 * s;
    const int top = c.area.y + 6 * s;
    size_t expected = 0;
    for (int i = 0; i < lines.count(); ++i) {
      const std::string_view text = lines.line(i);
      for (size_t k = 0; k < text.size(); ++k) {
        const Glyph& glyph = GlyphFor(text[k]);
        for (int row = 0; row < 8; ++row) {
          for (int col = 0; col < 8; ++col) {
            // The highest bit of a row byte is its leftmost pixel.
            const bool on = (glyph[static_cast<size_t>(row)] & (0x80 >> col)) != 0;
            const int x0 = left + (static_cast<int>(k) * 8 + col) * s;
            const int y0 = top + (i * 10 + row) * s;
            for (int y = y0; y < y0 + s; ++y) {
              for (int x = x0; x < x0 + s; ++x) ASSERT_EQ(lit.count({x, y}) == 1, on) << text << " at " << x << "," << y;
            }
            // The loops above look only inside the glyph cells; comparing this sum with the size
            // of the set also catches pixels lit outside them.
            expected += on ? static_cast<size_t>(s * s) : 0;
          }
        }
      }
    }
    EXPECT_EQ(lit.size(), expected);  // nothing lit besides the glyphs
  }
}

TEST(CornerOverlayTest, NoLinesNoBoxAndASmallPictureClipsTheText) {
  CornerPicture picture;
  DrawCorner(CornerLines{}, {0, 0, 960, 720}, picture);
  EXPECT_EQ(picture.box, PixelRect{});
  EXPECT_TRUE(picture.lit.empty());
  CornerLines lines;
  lines.Add(std::string(CornerLines::kLineChars, 'W'));
  // The full line is wider than this area. At scale 1 the text starts at x 11 and the area ends at
  // 205, so 194 columns remain: 24 whole glyphs and 2 columns of the next. The box must end
  // exactly at the area's edge.
  const PixelRect area{5, 5, 200, 150};
  DrawCorner(lines, area, picture);
  EXPECT_EQ(picture.box.x + picture.box.width, area.x + area.width);
  for (const PixelRect& r : picture.lit) {
    // A rectangle wholly beyond the edge must be left out, not kept with a width of zero or less.
    ASSERT_GT(r.width, 0);
    ASSERT_LE(r.x + r.width, area.x + area.width);
  }
}

}  // namespace
}  // namespace voxflight
