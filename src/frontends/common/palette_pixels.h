// The game's 6-bit palette as 8-bit colours, the one rule every host shows the picture by: as
// 32-bit pixels of any byte layout (the window's own pixels and textures, the page's palette
// texture) and as three bytes a pixel (the picture files of the replay tool and the screenshots).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace voxflight {

// Each palette entry's 6-bit red, green and blue widened to 8 bits.
using RgbColours = std::array<std::array<uint8_t, 3>, kPaletteEntries>;
RgbColours PaletteRgb(const Screen::Palette& palette);

// A picture of colour indices through the palette, three bytes (red, green, blue) a pixel, row
// after row as the picture is: `out` is resized to three times the picture's size.
void ToRgb(const Screen::Palette& palette, std::span<const uint8_t> picture, std::vector<uint8_t>& out);

// Where the 8-bit red, green and blue of a 32-bit pixel sit; `opaque` holds the bits that are
// always set (an alpha channel), zero when there is none.
struct PixelLayout {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  uint32_t opaque = 0xFF000000u;
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// Bytes red, green, blue, alpha in memory order on a little-endian machine (the page's
// textures and image data).
inline constexpr PixelLayout kRgbaBytes{0, 8, 16, 0xFF000000u};

// The palette as pixels of one layout, its colours those of PaletteRgb.
// The game rewrites its palette rarely, so the 256 pixels are made again only when one of the
// 768 components differs from what they were made from.
class PaletteCache {
 public:
  void SetLayout(const PixelLayout& layout);
  // Returns true when the pixels were made anew.
  bool Update(const Screen::Palette& palette);
  const std::array<uint32_t, kPaletteEntries>& pixels() const { return pixels_; }

 private:
  PixelLayout layout_;
  bool valid_ = false;
  Screen::Palette source_{};
  std::array<uint32_t, kPaletteEntries> pixels_{};
};

// A picture through `colours`: one pixel for each of its `count` palette indices (the game's
// frame has kFramebufferSize; a picture drawn at scale N, N * N times as many).
void FramePixels(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours, uint32_t* out,
                 size_t count = kFramebufferSize);

// FramePixels over `out` holding the picture shown before, of the same size: returns whether any
// pixel changed, so that a host can leave a picture that stays the same where it is.
bool FramePixelsChanged(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours, uint32_t* out,
                        size_t count);

}  // namespace voxflight
