// The high-resolution picture: every pixel painted in every mode, a target wherever the
// frame shows one and nowhere else, the frame's state and target boxes untouched, and the
// frame's map panel and text over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "render/cast_high.h"
#include "render/cast_view.h"
#include "render/view_profile.h"
#include "play/messages.h"
#include "play/tactical_map.h"
#include "tables/palette.h"
#include "render_fixture.h"

namespace voxflight {
namespace {

using fixture::World4242;

struct View {
  int32_t x;
  int32_t y;
  int16_t heading;
  int16_t vertical_offset;
  // Target 0 this far ahead of the player (in world units) and this far to its right.
  int32_t target_ahead;
  int32_t target_aside;
};

// Level and tilted horizons, a horizon so low that some columns are all sky and one so high
// that the ground fills the screen, and targets near, far and off to the side.
constexpr std::array<View, 6> kViews{{
    {50000, 50000, 0, 1, 6000, 0},
    {62000, 41000, 450, 40, 15000, 2500},
    {30000, 90000, 1300, -60, 9000, -3000},
    {80000, 30000, 900, 120, 3000, 800},
    {45000, 70000, 1799, 200, 20000, 0},
    {70000, 70000, 200, -150, 4000, -1500},
}};

std::string Describe(int mode, int scale, const View& v) {
  return "mode " + std::to_string(mode) + " scale " + std::to_string(scale) + " at (" + std::to_string(v.x) + ", " +
         std::to_string(v.y) + ") heading " + std::to_string(v.heading) + " offset " +
         std::to_string(v.vertical_offset);
}

// Sets the game to the view and draws the exact landscape into `frame`; leaves the target boxes
// as that cast refreshed them, as a frame pass does.
void ExactFrame(int mode, const View& v, Screen::Framebuffer& frame) {
  Game& game = World4242();
  GameState& s = game.state;
  s.player_x = v.x;
  s.player_y = v.y;
  s.heading = v.heading;
  s.vertical_offset = v.vertical_offset;
  s.view_mode = static_cast<int16_t>(mode);
  const LookupTables& t = game.tables;
  // Forward is minus (StepX, StepY); right is forward turned a quarter clockwise.
  const int32_t fx = -t.StepX[v.heading];
  const int32_t fy = -t.StepY[v.heading];
  Target& target = game.world.targets.targets[0];
  target.x = v.x + (fx * v.target_ahead - fy * v.target_aside) / 1000;
  target.y = v.y + (fy * v.target_ahead + fx * v.target_aside) / 1000;
  frame.fill(0);
  CastView(*ProfileForMode(mode), s, t, game.world, frame.data());
}

class CastHigh : public ::testing::TestWithParam<int> {};

TEST_P(CastHigh, PaintsEveryPixelAndTheTargetsWhereTheFrameDoes) {
  const int mode = GetParam();
  const ViewProfile& profile = *ProfileForMode(mode);
  Game& game = World4242();
  auto frame = std::make_unique<Screen::Framebuffer>();
  for (int scale : {2, 3}) {
    const int width = kScreenWidth * scale;
    const size_t size = static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(scale * scale);
    std::vector<uint8_t> on_black(size, 0);
    std::vector<uint8_t> on_white(size, 0xFF);
    int red_seen = 0;
    for (const View& v : kViews) {
      ExactFrame(mode, v, *frame);
      const GameState before = game.state;
      const Targets boxes = game.world.targets;
      CastHighResolution(profile, game.state, game.tables, game.world, scale, on_black.data(), 0, width);
      CastHighResolution(profile, game.state, game.tables, game.world, scale, on_white.data(), 0, width);
      const std::string where = Describe(mode, scale, v);
      // A pixel left unpainted would keep the two backgrounds apart.
      for (size_t i = 0; i < size; ++i) {
        if (on_black[i] != on_white[i]) {
          ADD_FAILURE() << "pixel (" << i % static_cast<size_t>(width) << ", " << i / static_cast<size_t>(width)
                        << ") unpainted, " << where;
          break;
        }
      }
      EXPECT_EQ(game.state.seen_target, before.seen_target) << where;
      EXPECT_EQ(game.world.targets.boxes[0].xmin, boxes.boxes[0].xmin) << where;
      // Where the frame shows a target, so does the picture, and the reverse. (Where, pixel
      // for pixel, they differ: steps N times finer find box corners the frame's steps pass
      // between, and bumps of the ground in front that they pass over.)
      bool exact_red = false;
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; x += profile.column_step) {
          exact_red = exact_red || (*frame)[static_cast<size_t>(y * kScreenWidth + x)] == kColourTarget;
        }
      }
      const bool high_red = std::find(on_black.begin(), on_black.end(), kColourTarget) != on_black.end();
      EXPECT_EQ(high_red, exact_red) << where;
      red_seen += exact_red ? 1 : 0;
    }
    // The views are chosen so that targets show: without them the check above proves nothing.
    EXPECT_GT(red_seen, 0) << "mode " << mode << " scale " << scale;
  }
}


// The quick loop against the plain one it stands in for, at scales 2, 3, 4 and the largest: the
// views above, and views just inside the open area looking out along and across the axes, where
// rays leave the field at the far edge after crossing cells on both axes.
TEST_P(CastHigh, QuickRaysDrawThePlainLoopsPicture) {
  const int mode = GetParam();
  const ViewProfile& profile = *ProfileForMode(mode);
  Game& game = World4242();
  auto frame = std::make_unique<Screen::Framebuffer>();
  std::vector<View> views(kViews.begin(), kViews.end());
  for (const int16_t heading : std::array<int16_t, 6>{0, 450, 900, 1350, 1377, 1799}) {
    views.push_back({kOpenLow + 1, kOpenHigh - 1, heading, int16_t{30}, 500000, 0});
    views.push_back({kOpenHigh - 1, kOpenLow + 1, heading, int16_t{-90}, 500000, 0});
  }
  for (const int scale : {2, 3, 4, kLargestRenderScale}) {
    const int width = kScreenWidth * scale;
    const size_t size = static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(scale * scale);
    std::vector<uint8_t> quick(size, 0);
    std::vector<uint8_t> plain(size, 0xFF);
    for (const View& v : views) {
      ExactFrame(mode, v, *frame);
      HighResolutionCast cast;
      cast.Prepare(profile, game.state, game.tables, game.world, scale);
      cast.Columns(quick.data(), 0, width);
      cast.ColumnsReference(plain.data(), 0, width);
      const auto differ = std::mismatch(quick.begin(), quick.end(), plain.begin());
      if (differ.first != quick.end()) {
        const auto i = static_cast<size_t>(differ.first - quick.begin());
        ADD_FAILURE() << "pixel (" << i % static_cast<size_t>(width) << ", " << i / static_cast<size_t>(width)
                      << ") " << int{*differ.first} << " against " << int{*differ.second} << ", " << Describe(mode, scale, v);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CastHigh, ::testing::Values(1, 2, 3, 4, 5, 7, 8));

// The frame's 2-D layers over the picture: mode 1 leaves the map panel showing in the columns
// it does not cast, and text printed after the cast lies over the landscape; each of their
// pixels is a block of its colour in the picture, where the frame has it.
TEST(DrawPicture, LaysTheFramesPanelAndTextOverTheLandscape) {
  auto game = std::make_unique<Game>();
  StartUp(*game, 4242);
  game->keep_landscape = true;
  Step(*game);  // mode 1, the map shown
  Screen& screen = game->machine.screen;
  screen.SetTextColour(kColourTarget);
  screen.PrintAt(kMessageRow, 1, "LAYER");
  screen.SetTextColour(kColourText);
  const Screen::Framebuffer& frame = screen.framebuffer();
  for (int scale : {2, 3}) {
    const int width = kScreenWidth * scale;
    std::vector<uint8_t> picture(static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(scale * scale));
    DrawPicture(*game, scale, picture.data());
    const auto block_is = [&](int x, int y, uint8_t colour) {
      for (int hy = y * scale; hy < (y + 1) * scale; ++hy) {
        for (int hx = x * scale; hx < (x + 1) * scale; ++hx) {
          if (picture[static_cast<size_t>(hy * width + hx)] != colour) return false;
        }
      }
      return true;
    };
    int panel = 0;
    int text = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t shown = frame[static_cast<size_t>(y * kScreenWidth + x)];
        const bool in_panel = x >= kMapLeft && x <= kMapRight && y >= kMapTop && y <= kMapBottom;
        const bool in_text = y >= (kMessageRow - 1) * 8 && y < kMessageRow * 8 && x < 5 * 8;
        if (in_panel && x % 2 == 1 && shown == kColourMapPanel) {
          ++panel;
          EXPECT_TRUE(block_is(x, y, kColourMapPanel)) << "panel pixel (" << x << ", " << y << ") scale " << scale;
        }
        if (in_text && shown == kColourTarget) {
          ++text;
          EXPECT_TRUE(block_is(x, y, kColourTarget)) << "text pixel (" << x << ", " << y << ") scale " << scale;
        }
      }
    }
    EXPECT_GT(panel, 0);
    EXPECT_GT(text, 0);
  }
}

}  // namespace
}  // namespace voxflight
