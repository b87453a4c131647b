// The palette's pixels.
#include "frontends/common/palette_pixels.h"

#include <cstddef>
#include <cstring>

namespace voxflight {

static_assert(sizeof(Screen::Palette) == 3 * kPaletteEntries, "the palette is compared as 768 bytes");

void PaletteCache::SetLayout(const PixelLayout& layout) {
  if (layout == layout_) return;
  layout_ = layout;
  valid_ = false;
}

bool PaletteCache::Update(const Screen::Palette& palette) {
  if (valid_ && std::memcmp(palette.data(), source_.data(), sizeof(palette)) == 0) return false;
  source_ = palette;
  valid_ = true;
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const PaletteEntry& e = palette[i];
    pixels_[i] = layout_.opaque | (uint32_t{Expand6To8(e.red)} << layout_.red_shift) |
                 (uint32_t{Expand6To8(e.green)} << layout_.green_shift) |
                 (uint32_t{Expand6To8(e.blue)} << layout_.blue_shift);
  }
  return true;
}

void FramePixels(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours, uint32_t* out) {
  for (size_t i = 0; i < kFramebufferSize; ++i) out[i] = colours[frame[i]];
}

}  // namespace voxflight
