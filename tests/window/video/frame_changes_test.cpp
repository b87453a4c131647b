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
    if (changes.changed()[static_cast<size_t>(y)] != 0) rows.push_back(y);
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
  for (const RowChanges row : changes.changed()) EXPECT_EQ(row, kWholeRow);
}

// Within a row, only the stretches of columns that differ are marked: the first and last
// column of a stretch, both sides of a stretch's edge, and the row's two ends.
TEST(FrameChangesTest, ChangedStretchesAreMarkedWithinARow) {
  const struct {
    std::vector<int> columns;
    RowChanges marked;
  } cases[] = {
      {{0}, 1u << 0},
      {{15}, 1u << 0},
      {{16}, 1u << 1},
      {{15, 16}, (1u << 0) | (1u << 1)},
      {{319}, 1u << 19},
      {{0, 319}, (1u << 0) | (1u << 19)},
      {{40, 41, 47, 200}, (1u << 2) | (1u << 12)},
  };
  for (const auto& c : cases) {
    FrameChanges changes;
    Screen::Framebuffer frame{};
    for (const int x : c.columns) frame[static_cast<size_t>(57 * kScreenWidth + x)] = 9;
    EXPECT_TRUE(changes.Take(frame, false));
    EXPECT_EQ(changes.changed()[57], c.marked) << c.columns.front();
    EXPECT_EQ(Marked(changes), (std::vector<int>{57}));
    EXPECT_FALSE(changes.Take(frame, false));  // kept: the same frame again marks nothing
  }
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
