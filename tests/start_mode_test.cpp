// The start mode's key, which both hosts press before the first frame.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontends/common/start_mode.h"

namespace voxflight {
namespace {

TEST(StartModeTest, EachModeItsKeyAndModeOneNothing) {
  struct Case {
    int mode;
    char key;
  };
  const Case cases[] = {
      {1, 0}, {2, 'y'}, {3, 'c'}, {4, 'v'}, {5, 'X'}, {6, 'Y'}, {7, 'C'}, {8, 'V'}, {0, 0}, {9, 0}, {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StartModeKey(c.mode), static_cast<uint8_t>(c.key)) << c.mode;
}

}  // namespace
}  // namespace voxflight
