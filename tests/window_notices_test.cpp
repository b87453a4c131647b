// Tests of the window's title notices: brief ones that lapse, a lasting one, and when to show anew.
#include <gtest/gtest.h>

#include "frontends/window/title_notices.h"

namespace voxflight::window {
namespace {

TEST(TitleNoticesTest, BriefAndLasting) {
  TitleNotices t;
  EXPECT_FALSE(t.Update(0));  // nothing to say
  EXPECT_EQ(t.text(), "");

  t.Flash("screenshot saved", 100, 2000);
  EXPECT_TRUE(t.Update(100));
  EXPECT_EQ(t.text(), "screenshot saved");
  EXPECT_FALSE(t.Update(2099));
  EXPECT_TRUE(t.Update(2100));  // lapsed
  EXPECT_EQ(t.text(), "");

  t.SetLasting("recording ended, Escape closes");
  t.Flash("press Start again to end the game", 3000, 2000);
  EXPECT_TRUE(t.Update(3000));
  EXPECT_EQ(t.text(), "press Start again to end the game - recording ended, Escape closes");
  t.Unflash();
  EXPECT_TRUE(t.Update(3001));
  EXPECT_EQ(t.text(), "recording ended, Escape closes");
  t.SetLasting("recording ended, Escape closes");
  EXPECT_FALSE(t.Update(3002));  // the same lasting text again is no change
  t.SetLasting("");
  EXPECT_TRUE(t.Update(3003));
  EXPECT_EQ(t.text(), "");
  // A new brief notice replaces the one before, and runs for its own time.
  t.Flash("a", 4000, 100);
  t.Flash("b", 4050, 1000);
  EXPECT_TRUE(t.Update(4060));
  EXPECT_EQ(t.text(), "b");
  EXPECT_FALSE(t.Update(4200));
}

}  // namespace
}  // namespace voxflight::window
