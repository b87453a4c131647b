// Tests of the presentation arithmetic: the 4:3 letterbox, the whole-number pre-scale, and the
// scaling of pointer motion onto the mouse driver's range.
#include "frontends/common/presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace voxflight {
namespace {

struct OutputCase {
  int width;
  int height;
  Presentation expected;
};

TEST(PresentationTest, TypicalOutputs) {
  const OutputCase cases[] = {
      {960, 720, {4, {0, 0, 960, 720}}},         // 4:3 already: no bars; 720 rows need 4x
      {1920, 1080, {6, {240, 0, 1440, 1080}}},   // bars left and right
      {1280, 1024, {5, {0, 32, 1280, 960}}},     // bars above and below
      {1280, 800, {4, {107, 0, 1066, 800}}},     // 16:10
      {1281, 800, {4, {107, 0, 1066, 800}}},     // the odd pixel of the bars goes right
      {640, 400, {2, {53, 0, 533, 400}}},        //
      {320, 240, {2, {0, 0, 320, 240}}},         // 240 rows need 2x, then shrink
      {1, 1, {1, {0, 0, 1, 1}}},                 // a degenerate window still gets a picture
      {0, 0, {1, {0, 0, 1, 1}}},                 // and so does one with no area
      {-5, 7, {1, {0, 3, 1, 1}}},                //
  };
  for (const OutputCase& c : cases) {
    const Presentation p = ComputePresentation(c.width, c.height);
    EXPECT_EQ(p.area, c.expected.area) << c.width << "x" << c.height;
    EXPECT_EQ(p.prescale, c.expected.prescale) << c.width << "x" << c.height;
  }
}

TEST(PresentationTest, VeryLargeOutputsKeepTheTextureWithinBounds) {
  const Presentation p = ComputePresentation(20000, 15000);
  EXPECT_EQ(p.area, (PixelRect{0, 0, 20000, 15000}));
  EXPECT_EQ(p.prescale, 12);  // 3840x2400, the largest within 4096
  EXPECT_EQ(ComputePresentation(20000, 15000, 16384).prescale, 51);
  EXPECT_EQ(ComputePresentation(960, 720, 1000).prescale, 3);  // a renderer with small textures
  EXPECT_EQ(ComputePresentation(960, 720, 100).prescale, 1);   // never below 1
}

// Over a sweep of sizes (up to where the texture bound takes over): the area is the largest
// 4:3 rectangle that fits, centred, and the pre-scale is the smallest whole factor that covers
// it on both axes.
TEST(PresentationTest, AreaAndPrescaleOverManySizes) {
  for (int width = 1; width <= 3000; width += 37) {
    for (int height = 1; height <= 2400; height += 41) {
      const Presentation p = ComputePresentation(width, height);
      const PixelRect& a = p.area;
      const std::string name = std::to_string(width) + "x" + std::to_string(height);
      ASSERT_GE(a.x, 0) << name;
      ASSERT_GE(a.y, 0) << name;
      ASSERT_LE(a.x + a.width, width) << name;
      ASSERT_LE(a.y + a.height, height) << name;
      ASSERT_LE(std::abs((width - a.width) - 2 * a.x), 1) << name;
      ASSERT_LE(std::abs((height - a.height) - 2 * a.y), 1) << name;
      // Touches two opposite sides, and is 4:3 to within the rounding of one side.
      ASSERT_TRUE(a.width == width || a.height == height) << name;
      ASSERT_LE(std::abs(a.width * 3 - a.height * 4), 4) << name;
      if (a.width > 1 && a.height > 1) {
        ASSERT_GE(320 * p.prescale, a.width) << name;
        ASSERT_GE(200 * p.prescale, a.height) << name;
        ASSERT_TRUE(320 * (p.prescale - 1) < a.width || 200 * (p.prescale - 1) < a.height) << name;
      }
    }
  }
}

TEST(PresentationTest, MotionAcrossThePictureSpansTheRange) {
  // 960 pixels of picture for the game's 631 horizontal steps, moved one pixel at a time.
  MotionScaler scaler;
  int total = 0;
  for (int i = 0; i < 960; ++i) total += scaler.Scale(1, 631, 960);
  EXPECT_EQ(total, 631);
  // The same motion in one event gives the same.
  MotionScaler at_once;
  EXPECT_EQ(at_once.Scale(960, 631, 960), 631);
}

TEST(PresentationTest, MotionKeepsItsRemainderAndSign) {
  MotionScaler scaler;
  // Two thirds of a step each: 0, 1, 1 (the remainder carries over).
  EXPECT_EQ(scaler.Scale(1, 2, 3), 0);
  EXPECT_EQ(scaler.Scale(1, 2, 3), 1);
  EXPECT_EQ(scaler.Scale(1, 2, 3), 1);
  // Backwards the same way, and forth and back again returns to where it was.
  MotionScaler back;
  EXPECT_EQ(back.Scale(-1, 2, 3), 0);
  EXPECT_EQ(back.Scale(-1, 2, 3), -1);
  EXPECT_EQ(back.Scale(-1, 2, 3), -1);
  MotionScaler shake;
  int total = 0;
  for (int i = 0; i < 100; ++i) total += shake.Scale(i % 2 == 0 ? 7 : -7, 631, 960);
  EXPECT_EQ(total, 0);
  // A reset drops a pending remainder.
  MotionScaler reset;
  EXPECT_EQ(reset.Scale(1, 2, 3), 0);
  reset.Reset();
  EXPECT_EQ(reset.Scale(1, 2, 3), 0);
}

TEST(PresentationTest, MotionEdgeCases) {
  MotionScaler scaler;
  EXPECT_EQ(scaler.Scale(50, 631, 0), 0);  // no picture to move across
  EXPECT_EQ(scaler.Scale(1'000'000, 631, 960), 657'291);
  EXPECT_EQ(scaler.Scale(-1'000'000, 631, 960), -657'291);  // and the remainder cancels
  EXPECT_EQ(scaler.Scale(0, 631, 960), 0);
  EXPECT_EQ(scaler.Scale(5, 200, 1), 1000);  // a tiny picture makes every pixel a big step
}

}  // namespace
}  // namespace voxflight
