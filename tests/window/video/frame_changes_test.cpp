// When a present is due and which of the frame's rows it draws.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frontends/window/video/frame_changes.h"

namespace voxflight::window {
namespace {

Screen::Framebuffer FrameWithRows(std::initializer_list<int> rows, uint8_t value) {
  Screen::Framebuffer frame{};
  for (const int row : rows) frame[static_cast<size_t>(row) * kScreenWidth + 7] = value;
  return frame;
}

std::vector<int> Marked(const FrameChanges& changes) {
  std::vector<int> rows;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (changes.changed_rows()[static_cast<size_t>(y)]) rows.push_back(y);
  }
  return rows;
}

TEST(FrameChangesTest, OnlyChangedRowsAreMarkedAndKept) {
  FrameChanges changes;
  EXPECT_FALSE(changes.Take(FrameWithRows({}, 0), false));  // as kept: black
  EXPECT_TRUE(Marked(changes).empty());
  EXPECT_TRUE(changes.Take(FrameWithRows({3, 199}, 5), false));
  EXPECT_EQ(Marked(changes), (std::vector<int>{3, 199}));
  EXPECT_EQ(changes.pixels()[3 * kScreenWidth + 7], 5);
  EXPECT_TRUE(changes.Take(FrameWithRows({3}, 5), false));  // row 199 went back
  EXPECT_EQ(Marked(changes), (std::vector<int>{199}));
  EXPECT_FALSE(changes.Take(FrameWithRows({3}, 5), false));
  EXPECT_TRUE(changes.Take(FrameWithRows({3}, 5), true));  // every row, e.g. a new palette
  EXPECT_EQ(Marked(changes).size(), static_cast<size_t>(kScreenHeight));
}

TEST(FrameChangesTest, AnUnchangedPictureIsShownAgainNowAndThen) {
  FrameChanges changes;
  EXPECT_TRUE(changes.Due(true, false));
  int skipped = 0;
  while (!changes.Due(false, false)) ++skipped;
  EXPECT_EQ(skipped, FrameChanges::kRefreshFrames);
  EXPECT_FALSE(changes.Due(false, false));
  EXPECT_TRUE(changes.Due(false, true));  // the window must be shown again: at once
  EXPECT_FALSE(changes.Due(false, false));
}

}  // namespace
}  // namespace voxflight::window
