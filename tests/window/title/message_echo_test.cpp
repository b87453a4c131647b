// Tests of the window's title: the program's name, the pause, notices, the echoed message and
// the hit count, cut to fit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontends/window/title/message_echo.h"

namespace voxflight::window {
namespace {

constexpr std::string_view kHit = "Target terminated";

// The parts come in a fixed order joined by " - ", and an empty part takes its separator with it.
TEST(WindowTitleTest, NameThenPauseMessageAndHits) {
  struct Case {
    bool paused;
    std::string_view notices;
    std::string_view message;
    std::string_view hits;
    const char* expected;
  };
  const Case cases[] = {
      {false, "", "", "", "voxflight"},
      {true, "", "", "", "voxflight - paused"},
      {false, "", kHit, "hits: 1", "voxflight - Target terminated - hits: 1"},
      {true, "", "Warning: Radar Detection", "hits: 12", "voxflight - paused - Warning: Radar Detection - hits: 12"},
      {false, "", "", "hits: 3", "voxflight - hits: 3"},
      {true, "screenshot saved", kHit, "hits: 2", "voxflight - paused - screenshot saved - Target terminated - hits: 2"},
  };
  for (const Case& c : cases) {
    WindowTitle title;
    // The first Set reports a change even when every part is empty, because a new title has not
    // yet held the bare program name.
    EXPECT_TRUE(title.Set(c.paused, c.notices, c.message, c.hits)) << c.expected;
    EXPECT_STREQ(title.c_str(), c.expected);
    // Setting the same parts again reports no change.
    EXPECT_FALSE(title.Set(c.paused, c.notices, c.message, c.hits)) << "unchanged: " << c.expected;
  }
}

TEST(WindowTitleTest, ALongNoticeIsCutAndTheTextStillEnds) {
  WindowTitle title;
  // The largest 32-bit hit count still fits beside the pause and a message without being cut.
  title.Set(true, "", "Warning: Radar Detection", "hits: 2147483647");
  EXPECT_STREQ(title.c_str(), "voxflight - paused - Warning: Radar Detection - hits: 2147483647");
  const std::string long_notice(400, 'n');
  // Uncut, this title would have 442 characters: 9 for the name, 400, 17 and 7 for the parts, and
  // 9 for three separators.
  title.Set(false, long_notice, kHit, "hits: 1");
  const std::string text = title.c_str();
  // The length is counted up to the terminating zero, so 191 proves both the cut and the ending.
  EXPECT_EQ(text.size(), 191u);
  EXPECT_EQ(text.rfind("voxflight - nnn", 0), 0u);
}

}  // namespace
}  // namespace voxflight::window
