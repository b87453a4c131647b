// Tests of the crosshair's bars: centred on the aimed frame pixel in any layout, that pixel left
// uncovered, light cores inside dark edges, everything inside the picture, grown with it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/common/crosshair.h"

namespace voxflight {
namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Empty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

// The window pixels of frame pixel (c, r) in a picture drawn in `area`.
PixelRect FramePixel(const PixelRect& a, int c, int r) {
  const int x0 = a.x + c * a.width / 320;
  const int x1 = a.x + (c + 1) * a.width / 320;
  const int y0 = a.y + r * a.height / 200;
  const int y1 = a.y + (r + 1) * a.height / 200;
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST(CrosshairTest, TheDefaultWindowHasTheseBars) {
  // 960x720: frame pixels 3 wide and 3.6 tall; the aimed one is x 480..482, y 360..362.
  const CrosshairBars bars = CrosshairFor({0, 0, 960, 720});
  EXPECT_EQ(bars.light[0], (PixelRect{468, 360, 9, 2}));   // left: frame columns 156..158
  EXPECT_EQ(bars.light[1], (PixelRect{486, 360, 9, 2}));   // right: 162..164
  EXPECT_EQ(bars.light[2], (PixelRect{480, 345, 2, 11}));  // above: rows 96..98
  EXPECT_EQ(bars.light[3], (PixelRect{480, 367, 2, 11}));  // below: rows 102..104
  EXPECT_EQ(bars.dark[0], (PixelRect{467, 359, 11, 4}));
  EXPECT_EQ(bars.dark[3], (PixelRect{479, 366, 4, 13}));
}

TEST(CrosshairTest, EveryLayoutCentresTheBarsOnTheAimedPixel) {
  const PixelRect areas[] = {
      {0, 0, 320, 200},     {0, 0, 320, 240},     {0, 0, 640, 480},     {160, 0, 960, 720},
      {0, 140, 960, 720},   {1, 0, 639, 479},     {240, 0, 1440, 1080}, {0, 0, 5333, 4000},
      {3, 7, 427, 320},
  };
  for (const PixelRect& area : areas) {
    const CrosshairBars bars = CrosshairFor(area);
    const PixelRect aimed = FramePixel(area, 160, 100);
    const int aimed_x2 = 2 * aimed.x + aimed.width;   // twice the centre, to stay whole
    const int aimed_y2 = 2 * aimed.y + aimed.height;
    for (int i = 0; i < CrosshairBars::kBars; ++i) {
      const PixelRect& light = bars.light[i];
      const PixelRect& dark = bars.dark[i];
      ASSERT_FALSE(Empty(light)) << area.x << "," << area.y << " " << area.width << "x" << area.height;
      EXPECT_TRUE(Inside(light, dark)) << i;
      EXPECT_TRUE(Inside(dark, area)) << i;
      EXPECT_FALSE(Overlap(dark, aimed)) << "bar " << i << " covers the aimed pixel in " << area.width;
      // The horizontal bars' line and the vertical bars' line run through the aimed pixel's
      // middle, to within the pixel that an even thickness leaves.
      if (i < 2) {
        EXPECT_LE(std::abs(2 * light.y + light.height - aimed_y2), 1) << i << " in " << area.width;
      } else {
        EXPECT_LE(std::abs(2 * light.x + light.width - aimed_x2), 1) << i << " in " << area.width;
      }
    }
    // Opposite bars equally far from the middle, to within a window pixel of rounding.
    const int left_gap = aimed_x2 - 2 * (bars.light[0].x + bars.light[0].width);
    const int right_gap = 2 * bars.light[1].x - aimed_x2;
    EXPECT_LE(std::abs(left_gap - right_gap), 2) << area.width;
    const int top_gap = aimed_y2 - 2 * (bars.light[2].y + bars.light[2].height);
    const int bottom_gap = 2 * bars.light[3].y - aimed_y2;
    EXPECT_LE(std::abs(top_gap - bottom_gap), 2) << area.width;
  }
}

TEST(CrosshairTest, BarsGrowWithThePictureAndStayThin) {
  struct Case {
    PixelRect area;
    int thickness;
    int length;  // of the horizontal bars: 3 frame pixels
  };
  const Case cases[] = {
      {{0, 0, 320, 240}, 1, 3},
      {{0, 0, 960, 720}, 2, 9},
      {{0, 0, 1440, 1080}, 2, 13},
      {{0, 0, 1920, 1440}, 3, 18},
  };
  for (const Case& c : cases) {
    const CrosshairBars bars = CrosshairFor(c.area);
    EXPECT_EQ(bars.light[0].height, c.thickness) << c.area.width;
    EXPECT_EQ(bars.light[2].width, c.thickness) << c.area.width;
    EXPECT_EQ(bars.light[0].width, c.length) << c.area.width;
  }
}

TEST(CrosshairTest, APictureTooSmallGetsOnlyWhatFitsInside) {
  const PixelRect areas[] = {{0, 0, 1, 1}, {5, 5, 3, 2}, {0, 0, 0, 0}, {10, 10, 100, 75}};
  for (const PixelRect& area : areas) {
    const CrosshairBars bars = CrosshairFor(area);
    for (int i = 0; i < CrosshairBars::kBars; ++i) {
      if (!Empty(bars.dark[i])) {
        EXPECT_TRUE(Inside(bars.dark[i], area)) << area.width;
      }
      if (!Empty(bars.light[i])) {
        EXPECT_TRUE(Inside(bars.light[i], area)) << area.width;
      }
    }
  }
}

}  // namespace
}  // namespace voxflight
