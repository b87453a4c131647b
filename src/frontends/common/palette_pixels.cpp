// The palette's pixels.
#include "frontends/common/palette_pixels.h"

#include <cstddef>
#include <cstring>

namespace voxflight {

static_assert(sizeof(Screen::Palette) == 3 * kPaletteEntries, "the palette is compared as 768 bytes");

RgbColours PaletteRgb(const Screen::Palette& palette) {
  RgbColours rgb{};
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    const PaletteEntry& e = palette[i];
    rgb[i] = {Expand6To8(e.red), Expand6To8(e.green), Expand6To8(e.blue)};
  }
  return rgb;
}

void ToRgb(const Screen::Palette& palette, std::span<const uint8_t> picture, std::vector<uint8_t>& out) {
  const RgbColours rgb = PaletteRgb(palette);
  out.resize(picture.size() * 3);
  // Written through a plain pointer: after a byte stored through the vector's operator[] the
  // compiler must load the vector's own pointer again, as the byte might have changed it.
  uint8_t* to = out.data();
  for (const uint8_t index : picture) {
    *to++ = rgb[index][0];
    *to++ = rgb[index][1];
    *to++ = rgb[index][2];
  }
}

void PaletteCache::SetLayout(const PixelLayout& layout) {
  if (layout == layout_) return;
  layout_ = layout;
  valid_ = false;
}

bool PaletteCache::Update(const Screen::Palette& palette) {
  if (valid_ && std::memcmp(palette.data(), source_.data(), sizeof(palette)) == 0) return false;
  source_ = palette;
  valid_ = true;
  const RgbColours rgb = PaletteRgb(palette);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    pixels_[i] = layout_.opaque | (uint32_t{rgb[i][0]} << layout_.red_shift) |
                 (uint32_t{rgb[i][1]} << layout_.green_shift) | (uint32_t{rgb[i][2]} << layout_.blue_shift);
  }
  return true;
}

void FramePixels(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours, uint32_t* out,
                 size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = colours[frame[i]];
}

bool FramePixelsChanged(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours, uint32_t* out,
                        size_t count) {
  // Compared only up to the first pixel that differs; the rest is converted as FramePixels does.
  size_t same = 0;
  while (same < count && out[same] == colours[frame[same]]) ++same;
  if (same == count) return false;
  FramePixels(frame + same, colours, out + same, count - same);
  return true;
}

}  // namespace voxflight
