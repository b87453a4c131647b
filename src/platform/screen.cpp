// The display operations on the 320x200 framebuffer and the 6-bit palette.
#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"

namespace voxflight {
namespace {

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// The palette the mode comes with: the sixteen text colours (0 black, 15 white, the default
// text colour), every other entry black. Only the no-mouse message is ever shown in it; the
// game writes its own palette before it draws anything else that is seen.
Screen::Palette DefaultPalette() {
  static constexpr uint8_t kTextColours[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  Screen::Palette p{};
  for (size_t i = 0; i < 16; ++i) p[i] = {kTextColours[i][0], kTextColours[i][1], kTextColours[i][2]};
  return p;
}

}  // namespace

void Screen::SetGraphicsMode() {
  framebuffer_.fill(0);
  palette_ = DefaultPalette();
  cursor_row_ = 1;
  cursor_column_ = 1;
  text_colour_ = 15;
}

void Screen::ClearScreen() {
  framebuffer_.fill(0);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Screen::SetPixel(int x, int y, int colour) {
  if (OnScreen(x, y)) framebuffer_[static_cast<size_t>(y * kScreenWidth + x)] = static_cast<uint8_t>(colour);
}

int Screen::ReadPixel(int x, int y) const {
  return OnScreen(x, y) ? framebuffer_[static_cast<size_t>(y * kScreenWidth + x)] : -1;
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham's line, both end points included.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetPixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Screen::FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) framebuffer_[static_cast<size_t>(y * kScreenWidth + x)] = static_cast<uint8_t>(colour);
  }
}

void Screen::DrawCircle(int x, int y, int r, int colour) {
  // In this mode pixels are taller than wide: the vertical radius is scaled by 213/256.
  auto s = [](int v) { return (213 * v + 128) / 256; };
  int a = 0;
  int b = r;
  int d = 1 - r;
  for (;;) {
    const int sa = s(a);
    const int sb = s(b);
    SetPixel(x + b, y + sa, colour);
    SetPixel(x - b, y + sa, colour);
    SetPixel(x + b, y - sa, colour);
    SetPixel(x - b, y - sa, colour);
    SetPixel(x + a, y + sb, colour);
    SetPixel(x - a, y + sb, colour);
    SetPixel(x + a, y - sb, colour);
    SetPixel(x - a, y - sb, colour);
    if (a >= b) break;
    if (d >= 0) {
      d = d - 2 * b + 2;
      b = b - 1;
    }
    d = d + 2 * a + 3;
    a = a + 1;
  }
}

void Screen::SetPalette(int index, uint32_t packed) {
  PaletteEntry& e = palette_[static_cast<size_t>(index & 0xFF)];
  e.red = static_cast<uint8_t>(packed & 0x3F);
  e.green = static_cast<uint8_t>((packed >> 8) & 0x3F);
  e.blue = static_cast<uint8_t>((packed >> 16) & 0x3F);
}

void Screen::SetDacEntries(int first, std::span<const uint8_t> components) {
  // The DAC latches red and green and stores the entry when its blue arrives; the index
  // register is 8 bits wide and wraps.
  int entry = first & 0xFF;
  std::array<uint8_t, 3> latch{};
  size_t phase = 0;
  for (uint8_t c : components) {
    latch[phase++] = static_cast<uint8_t>(c & 0x3F);
    if (phase == 3) {
      palette_[static_cast<size_t>(entry)] = {latch[0], latch[1], latch[2]};
      entry = (entry + 1) & 0xFF;
      phase = 0;
    }
  }
}

void Screen::SetCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kTextRows);
  cursor_column_ = std::clamp(column, 1, kTextColumns);
}

void Screen::PrintAt(int row, int column, std::string_view text) {
  SetCursor(row, column);
  Print(text);
}

void Screen::PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void Screen::Print(std::string_view text) {
  for (char c : text) {
    PutGlyph(c);
    if (++cursor_column_ > kTextColumns) NewLine();
  }
}

void Screen::EraseBack() {
  if (cursor_column_ > 1) {
    --cursor_column_;
  } else if (cursor_row_ > 1) {
    --cursor_row_;
    cursor_column_ = kTextColumns;
  } else {
    return;
  }
  PutGlyph(' ');
}

void Screen::NewLine() {
  cursor_column_ = 1;
  if (++cursor_row_ > kTextRows) {
    ScrollUp();
    cursor_row_ = kTextRows;
  }
}

void Screen::ScrollUp() {
  constexpr size_t kRowBytes = 8 * kScreenWidth;
  std::copy(framebuffer_.begin() + kRowBytes, framebuffer_.end(), framebuffer_.begin());
  std::fill(framebuffer_.end() - kRowBytes, framebuffer_.end(), uint8_t{0});
}

void Screen::PutGlyph(char c) {
  // A character paints its whole cell: glyph pixels in the text colour, the rest in 0.
  const Glyph& glyph = GlyphFor(c);
  const int left = 8 * (cursor_column_ - 1);
  const int top = 8 * (cursor_row_ - 1);
  for (int row = 0; row < 8; ++row) {
    uint8_t* line = &framebuffer_[static_cast<size_t>((top + row) * kScreenWidth + left)];
    for (int col = 0; col < 8; ++col) {
      line[col] = (glyph[static_cast<size_t>(row)] & (0x80 >> col)) ? text_colour_ : uint8_t{0};
    }
  }
}

}  // namespace voxflight
