// The high-resolution picture allocates nothing once its buffer, its threads and the window's
// enlargement are made: each frame's drawing by the pool, the governor's choice and the
// enlargement into the window's pixels, through a second of frames.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "allocation_count.h"
#include "app/program.h"
#include "frontends/common/render_scale.h"
#include "frontends/window/video/picture_scaler.h"

namespace voxflight {
namespace {

using allocation::Allocations;

TEST(PictureAllocationTest, DrawingGoverningAndEnlargingAllocateNothing) {
  auto game = std::make_unique<Game>();
  game->keep_landscape = true;
  StartUp(*game, 4660);
  std::vector<uint8_t> picture(static_cast<size_t>(kLargestPictureBytes));
  PictureWorkers workers(3);
  ScaleGovernor governor;
  int scale = governor.Start(3);
  std::array<uint32_t, kPaletteEntries> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x030507u);
  std::vector<uint32_t> window(static_cast<size_t>(1000 * 750));
  window::PictureScaler scaler;
  scaler.SetSize(320 * scale, 200 * scale, 1000, 750);
  uint64_t allocations = 0;
  for (int frame = 0; frame < 70; ++frame) {
    Step(*game);
    allocations += Allocations([&] {
      DrawPicture(*game, scale, picture.data(), &workers);
      scaler.SetSize(320 * scale, 200 * scale, 1000, 750);
      scaler.Draw(picture.data(), colours, reinterpret_cast<uint8_t*>(window.data()), 1000 * 4);
      scale = governor.Next(3, 2000, 14286);
    });
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(scale, 3);
  EXPECT_NE(window[375 * 1000 + 500], 0u) << "the picture was drawn";
}

}  // namespace
}  // namespace voxflight
