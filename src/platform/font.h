// The 8x8 character font of the text grid: printable ASCII, 32..126.
#pragma once

#include <array>
#include <cstdint>

namespace voxflight {

inline constexpr int kFontFirst = 32;
inline constexpr int kFontLast = 126;

// Row bits of one glyph, top row first; bit 7 is the leftmost pixel.
using Glyph = std::array<uint8_t, 8>;

// The glyph of a character; characters outside 32..126 show as a filled box outline.
const Glyph& GlyphFor(char c);

}  // namespace voxflight
