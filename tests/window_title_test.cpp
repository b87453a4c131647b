// Tests of the window's title: brief messages that lapse, a lasting one, and when to show anew.
#include <gtest/gtest.h>

#include "frontends/window/window_title.h"

namespace voxflight::window {
namespace {

TEST(WindowTitleTest, BriefAndLastingMessages) {
  WindowTitle t;
  EXPECT_TRUE(t.Update(0));
  EXPECT_EQ(t.text(), "voxflight");
  EXPECT_FALSE(t.Update(10));  // nothing new to show

  t.Flash("screenshot saved", 100, 2000);
  EXPECT_TRUE(t.Update(100));
  EXPECT_EQ(t.text(), "voxflight - screenshot saved");
  EXPECT_FALSE(t.Update(2099));
  EXPECT_TRUE(t.Update(2100));  // lapsed
  EXPECT_EQ(t.text(), "voxflight");

  t.SetLasting("recording ended, Escape closes");
  t.Flash("press Start again to quit", 3000, 2000);
  EXPECT_TRUE(t.Update(3000));
  EXPECT_EQ(t.text(), "voxflight - press Start again to quit - recording ended, Escape closes");
  t.Unflash();
  EXPECT_TRUE(t.Update(3001));
  EXPECT_EQ(t.text(), "voxflight - recording ended, Escape closes");
  t.SetLasting("recording ended, Escape closes");
  EXPECT_FALSE(t.Update(3002));  // the same lasting text again is no change
  t.SetLasting("");
  EXPECT_TRUE(t.Update(3003));
  EXPECT_EQ(t.text(), "voxflight");
}

}  // namespace
}  // namespace voxflight::window
