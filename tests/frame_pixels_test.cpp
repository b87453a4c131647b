// Tests of a picture's pixels made over the picture shown before: the pixels are those of a fresh
// conversion, and the answer says whether any of them changed, wherever the change lies.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/palette_pixels.h"

namespace voxflight {
namespace {

TEST(FramePixelsChangedTest, SaysWhetherAnyPixelDiffersFromThePictureBefore) {
  constexpr size_t kCount = 37;  // not a multiple of any vector width
  std::array<uint32_t, kPaletteEntries> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203u);
  std::vector<uint8_t> before(kCount);
  for (size_t i = 0; i < kCount; ++i) before[i] = static_cast<uint8_t>(3 * i + 1);

  struct Case {
    std::string name;
    int changed_at;        // the frame's index changed there, or -1
    int recoloured;        // the palette entry given another colour, or -1
    bool changed;
  };
  const std::vector<Case> cases = {
      {"the same frame and palette", -1, -1, false},
      {"the first pixel", 0, -1, true},
      {"a middle pixel", 18, -1, true},
      {"the last pixel", static_cast<int>(kCount) - 1, -1, true},
      {"a colour the picture uses", -1, before[5], true},
      {"a colour the picture does not use", -1, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> shown(kCount);
    FramePixels(before.data(), colours, shown.data(), kCount);
    std::vector<uint8_t> frame = before;
    std::array<uint32_t, kPaletteEntries> now = colours;
    if (c.changed_at >= 0) frame[static_cast<size_t>(c.changed_at)] ^= 0x40;
    if (c.recoloured >= 0) now[static_cast<size_t>(c.recoloured)] ^= 0x00010000u;
    std::vector<uint32_t> fresh(kCount);
    FramePixels(frame.data(), now, fresh.data(), kCount);
    EXPECT_EQ(FramePixelsChanged(frame.data(), now, shown.data(), kCount), c.changed);
    EXPECT_EQ(shown, fresh);
  }
}

}  // namespace
}  // namespace voxflight
