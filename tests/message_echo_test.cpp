// Tests of the message echo beside the picture: two seconds per message, hits counted once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/message_echo.h"

namespace voxflight {
namespace {

constexpr std::string_view kHit = "Target terminated";
constexpr std::string_view kGround = "Warning: Ground Contact";

// The game's message state after one frame, and when that frame ended.
struct After {
  std::string_view message;
  int16_t timer;
  uint64_t ms;
};

// A message set in a frame and counted down by the frames after it: the timer the game leaves
// after each of `frames` frames, 14 ms apart from `start_ms`.
std::vector<After> Shown(std::string_view message, int frames, uint64_t start_ms) {
  std::vector<After> out;
  for (int i = 0; i < frames; ++i) {
    out.push_back({message, static_cast<int16_t>(i < 9 ? 9 - i : 0), start_ms + 14u * static_cast<uint64_t>(i)});
  }
  return out;
}

struct EchoCase {
  const char* name;
  std::vector<After> frames;
  uint64_t ask_ms;
  std::string_view shown;
  int hits;
};

std::vector<After> Join(std::vector<After> a, const std::vector<After>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MessageEchoTest, ShownForTwoSecondsAndHitsCountedOnce) {
  const EchoCase cases[] = {
      {"nothing yet", {{"", 0, 0}, {"", 0, 14}}, 20, "", 0},
      {"a hit shows after the game blanked it", Shown(kHit, 12, 1000), 1500, kHit, 1},
      {"still shown just under two seconds", Shown(kHit, 12, 1000), 2999, kHit, 1},
      {"gone at two seconds", Shown(kHit, 12, 1000), 3000, "", 1},
      {"two hits in a row", Join(Shown(kHit, 5, 0), Shown(kHit, 12, 70)), 100, kHit, 2},
      {"hits two frames apart", Join(Shown(kHit, 2, 0), Shown(kHit, 3, 28)), 50, kHit, 2},
      {"a hit right as the last one is blanked", Join(Shown(kHit, 10, 0), Shown(kHit, 10, 140)), 300, kHit, 2},
      {"a warning is shown and is no hit", Shown(kGround, 12, 0), 500, kGround, 0},
      {"a warning held on stays as long as it is held",
       {{kGround, 9, 0}, {kGround, 9, 1000}, {kGround, 9, 2500}, {kGround, 8, 2514}}, 4000, kGround, 0},
      {"a hit after a warning replaces it", Join(Shown(kGround, 3, 0), Shown(kHit, 2, 42)), 60, kHit, 1},
      {"a warning after a hit replaces it and keeps the count",
       Join(Shown(kHit, 3, 0), Shown(kGround, 2, 42)), 60, kGround, 1},
  };
  for (const EchoCase& c : cases) {
    MessageEcho echo;
    for (const After& a : c.frames) echo.AfterFrame(a.message, a.timer, a.ms);
    EXPECT_EQ(echo.Shown(c.ask_ms), c.shown) << c.name;
    EXPECT_EQ(echo.hits(), c.hits) << c.name;
    EXPECT_EQ(echo.hits_text(), "hits: " + std::to_string(c.hits)) << c.name;
  }
}

}  // namespace
}  // namespace voxflight
