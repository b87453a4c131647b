// The high-resolution picture enlarged into the window's pixels: every output pixel against the
// mix of the source pixels MapAxis says it covers, at the sizes the window meets (a picture as
// wide as the area but shorter, one enlarged, one shrunk), into rows wider than the area.
#include "frontends/window/video/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace voxflight::window {
namespace {

struct ScalerCase {
  int source_width;
  int source_height;
  int width;
  int height;
};

class PictureScalerTest : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(PictureScalerTest, EveryPixelIsTheMixOfWhatItCovers) {
  const ScalerCase& c = GetParam();
  std::mt19937 random(7);
  std::vector<uint8_t> picture(static_cast<size_t>(c.source_width) * static_cast<size_t>(c.source_height));
  for (uint8_t& p : picture) p = static_cast<uint8_t>(random());
  std::array<uint32_t, kPaletteEntries> colours{};
  for (uint32_t& colour : colours) colour = static_cast<uint32_t>(random());

  // Rows with room after the area, which must stay as they were.
  const int stride = c.width + 3;
  std::vector<uint32_t> out(static_cast<size_t>(stride) * static_cast<size_t>(c.height), 0xDEADBEEFu);
  PictureScaler scaler;
  scaler.SetSize(c.source_width, c.source_height, c.width, c.height);
  scaler.Draw(picture.data(), colours, reinterpret_cast<uint8_t*>(out.data()), static_cast<ptrdiff_t>(stride) * 4);

  std::vector<AxisStep> columns;
  std::vector<AxisStep> rows;
  MapAxis(c.source_width, c.width, columns);
  MapAxis(c.source_height, c.height, rows);
  const auto across = [&](int row, const AxisStep& column) {
    const uint8_t* source = picture.data() + static_cast<size_t>(row) * static_cast<size_t>(c.source_width);
    const uint32_t here = colours[source[column.source]];
    return column.next_weight == 0 ? here : BlendPixels(here, colours[source[column.source + 1]], column.next_weight);
  };
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    const AxisStep& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < stride; ++x) {
      const uint32_t got = out[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
      uint32_t want = 0xDEADBEEFu;
      if (x < c.width) {
        const AxisStep& column = columns[static_cast<size_t>(x)];
        want = row.next_weight == 0 ? across(row.source, column)
                                    : BlendPixels(across(row.source, column), across(row.source + 1, column),
                                                  row.next_weight);
      }
      if (got != want && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureScalerTest,
                         ::testing::Values(ScalerCase{640, 400, 640, 400},    // pixel for pixel
                                           ScalerCase{640, 400, 640, 480},    // 4:3 at scale 2
                                           ScalerCase{960, 600, 1001, 751},   // both axes mixed
                                           ScalerCase{960, 600, 700, 500}));  // shrunk

TEST(PictureScalerTest, APicturePixelForPixelIsThePictureItself) {
  std::vector<uint8_t> picture(640 * 400);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 31 / 7);
  std::array<uint32_t, kPaletteEntries> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x010203u);
  std::vector<uint32_t> out(picture.size());
  PictureScaler scaler;
  scaler.SetSize(640, 400, 640, 400);
  scaler.Draw(picture.data(), colours, reinterpret_cast<uint8_t*>(out.data()), 640 * 4);
  for (size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(out[i], colours[picture[i]]) << i;
}

}  // namespace
}  // namespace voxflight::window
