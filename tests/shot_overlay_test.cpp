// Tests of the shot drawn over the picture: when the beams start and how they fade, the hit's
// flash, and where the beams fall for a picture's layout against the lines the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/program.h"
#include "frontends/common/shot_overlay.h"
#include "pass_fixture.h"
#include "platform/screen.h"
#include "render_fixture.h"

namespace voxflight {
namespace {

TEST(ShotOverlayTest, TheBeamsFadeEvenlyToNothing) {
  const struct {
    uint64_t since_ms;
    int alpha;
  } cases[] = {{0, 255}, {1, 254}, {65, 128}, {129, 2}, {130, 0}, {131, 0}, {100000, 0}};
  for (const auto& c : cases) EXPECT_EQ(BeamAlpha(c.since_ms), c.alpha) << c.since_ms << " ms";
  for (uint64_t t = 1; t < 200; ++t) ASSERT_LE(BeamAlpha(t), BeamAlpha(t - 1)) << t << " ms";
}

// The game's state after a frame, and when that frame ended.
struct After {
  int16_t laser_timer;
  int hits;
  uint64_t ms;
};

TEST(ShotOverlayTest, ShotsAndHitsAreTakenFromTheStateAfterEachFrame) {
  const struct Case {
    const char* name;
    std::vector<After> frames;
    uint64_t ask_ms;
    int alpha;
    bool flash;
  } cases[] = {
      {"no frame yet", {}, 0, 0, false},
      {"no shot", {{0, 0, 1000}, {0, 0, 1014}}, 1014, 0, false},
      {"the frame of the shot", {{0, 0, 1000}, {1, 0, 1014}}, 1014, 255, false},
      {"half way", {{0, 0, 1000}, {1, 0, 1014}, {0, 0, 1028}}, 1079, 128, false},
      {"over", {{0, 0, 1000}, {1, 0, 1014}, {0, 0, 1028}}, 1144, 0, false},
      // Space held: the game fires every other frame, each shot starting the beams again.
      {"a shot again", {{1, 0, 1000}, {0, 0, 1014}, {1, 0, 1028}}, 1078, 157, false},
      {"the count-down is no shot", {{2, 0, 1000}, {1, 0, 1014}, {0, 0, 1028}}, 1100, 59, false},
      {"the first frame's shot", {{1, 0, 1000}}, 1000, 255, false},
      {"a hit flashes", {{0, 0, 1000}, {1, 1, 1014}}, 1014, 255, true},
      {"to its end", {{0, 0, 1000}, {1, 1, 1014}}, 1263, 0, true},
      {"and not after", {{0, 0, 1000}, {1, 1, 1014}}, 1264, 0, false},
      {"a count kept is no new hit", {{1, 1, 1000}, {0, 1, 2000}, {0, 1, 3000}}, 3000, 0, false},
      {"a second hit", {{1, 1, 1000}, {0, 1, 2000}, {1, 2, 3000}}, 3100, 59, true},
      {"a clock behind the shot", {{1, 1, 1000}}, 999, 0, false},
  };
  for (const Case& c : cases) {
    ShotWatch watch;
    for (const After& a : c.frames) watch.AfterFrame(a.laser_timer, a.hits, a.ms);
    EXPECT_EQ(watch.beam_alpha(c.ask_ms), c.alpha) << c.name;
    EXPECT_EQ(watch.hit_flash(c.ask_ms), c.flash) << c.name;
  }
}

TEST(ShotOverlayTest, ANewGameForgetsTheLastOnesHits) {
  ShotWatch watch;
  watch.AfterFrame(1, 3, 1000);
  watch.Reset();
  EXPECT_EQ(watch.beam_alpha(1000), 0);
  watch.AfterFrame(0, 1, 5000);  // the new game's first hit
  EXPECT_TRUE(watch.hit_flash(5000));
}

// Played by the game: the beams start on exactly the frames whose own picture has them (mode 1
// leaves them in its undrawn columns for the frame of the shot), with Space held throughout.
TEST(ShotOverlayTest, TheBeamsStartOnTheGamesOwnShots) {
  auto game = fixture::MakeStartedGame(12345);
  ASSERT_EQ(game->phase, Phase::kRunning);
  ShotWatch watch;
  int shots = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    const FrameInput in = frame < 10 ? passes::Key(' ', 0x39) : passes::Idle();
    ASSERT_TRUE(passes::Pass(*game, in));
    const uint64_t now = 1000u * static_cast<uint64_t>(frame);  // each shot's beams long gone
    watch.AfterFrame(game->state.laser_timer, 0, now);
    const bool drawn = passes::LeftBeamShowsInOddColumns(game->machine.screen.pixels(), kColourBeam);
    EXPECT_EQ(watch.beam_alpha(now) == 255, drawn) << "frame " << frame;
    shots += drawn ? 1 : 0;
  }
  EXPECT_GE(shots, 4);
}

// Which output pixel frame pixel (c, r)'s centre falls on in `area`.
std::pair<int, int> OutputOf(const PixelRect& a, int c, int r) {
  return {a.x + static_cast<int>((2 * c + 1) * static_cast<int64_t>(a.width) / (2 * kScreenWidth)),
          a.y + static_cast<int>((2 * r + 1) * static_cast<int64_t>(a.height) / (2 * kScreenHeight))};
}

// The frame pixel output pixel (x, y)'s centre falls on.
std::pair<int, int> FrameOf(const PixelRect& a, int x, int y) {
  return {static_cast<int>((2 * (x - a.x) + 1) * static_cast<int64_t>(kScreenWidth) / (2 * a.width)),
          static_cast<int>((2 * (y - a.y) + 1) * static_cast<int64_t>(kScreenHeight) / (2 * a.height))};
}

// The beams' rows against the pixels the game's own lines light, at several layouts: every
// pixel the game lights is covered (where the picture is at least as wide as the frame),
// nothing covered lies further than a frame pixel (or an output pixel, where larger) from one
// it lights, the aimed pixel's columns stay clear, and every row is one output row inside the
// picture.
TEST(ShotOverlayTest, TheBeamsLieOnTheGamesLines) {
  Screen screen;
  screen.SetGraphicsMode();
  for (const BeamLine& b : kShotBeams) screen.DrawLine(b.from_column, b.from_row, b.to_column, b.to_row, kShotColour);
  std::set<std::pair<int, int>> lit;
  for (int r = 0; r < kScreenHeight; ++r) {
    for (int c = 0; c < kScreenWidth; ++c) {
      if (screen.ReadPixel(c, r) == kShotColour) lit.insert({c, r});
    }
  }
  ASSERT_GT(lit.size(), 300u);
  const PixelRect layouts[] = {
      {0, 0, 320, 200},     // the frame's own pixels
      {0, 0, 320, 240},     // 4:3, rows 1.2 high
      {0, 0, 960, 720},     // the window's default
      {240, 0, 1440, 1080}, // full screen on a wide display
      {3, 5, 641, 479},     // odd sizes and an offset
      {0, 40, 1280, 800},   // whole scaling, 4x
      {27, 0, 266, 200},    // the smallest window, narrower than the frame
      {10, 10, 100, 75},    // far smaller
  };
  std::vector<PixelRect> rows;
  for (const PixelRect& area : layouts) {
    SCOPED_TRACE(testing::Message() << area.width << "x" << area.height << "+" << area.x << "+" << area.y);
    BeamRows(area, rows);
    ASSERT_FALSE(rows.empty());
    std::set<std::pair<int, int>> covered;
    for (const PixelRect& r : rows) {
      ASSERT_EQ(r.height, 1);
      ASSERT_GT(r.width, 0);
      ASSERT_GE(r.x, area.x);
      ASSERT_GE(r.y, area.y);
      ASSERT_LE(r.x + r.width, area.x + area.width);
      ASSERT_LE(r.y + r.height, area.y + area.height);
      for (int x = r.x; x < r.x + r.width; ++x) covered.insert({x, r.y});
    }
    // A picture narrower than the frame has fewer output columns than frame columns: not every
    // frame pixel has an output pixel of its own to be covered on.
    for (const auto& [c, r] : lit) {
      if (area.width < kScreenWidth) break;
      ASSERT_TRUE(covered.count(OutputOf(area, c, r)) == 1) << "frame pixel " << c << "," << r << " not covered";
    }
    for (const auto& [x, y] : covered) {
      const auto [c, r] = FrameOf(area, x, y);
      ASSERT_TRUE(c < 159 || c > 161) << "output " << x << "," << y << " is on the aimed column " << c;
      // One frame pixel, or one output pixel where that is larger.
      const int reach = std::max(1, (kScreenWidth + area.width - 1) / area.width);
      bool near = false;
      for (int dc = -reach; dc <= reach && !near; ++dc) {
        for (int dr = -reach; dr <= reach && !near; ++dr) near = lit.count({c + dc, r + dr}) == 1;
      }
      ASSERT_TRUE(near) << "output " << x << "," << y << " (frame " << c << "," << r << ") is off the lines";
    }
  }
}

TEST(ShotOverlayTest, NoPictureNoBeams) {
  std::vector<PixelRect> rows{{1, 2, 3, 4}};
  BeamRows({0, 0, 0, 0}, rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace voxflight
