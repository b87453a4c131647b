// The 320x200 256-colour display: framebuffer, 6-bit palette, drawing operations and the text grid.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace voxflight {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kFramebufferSize = kScreenWidth * kScreenHeight;
inline constexpr int kPaletteEntries = 256;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 40;
// The mode's refresh rate: the game runs one pass of its frame loop per refresh, and every
// movement in it is paced by that.
inline constexpr int kFramesPerSecond = 70;

// One palette entry as the DAC holds it: three 6-bit components.
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

class Screen {
 public:
  using Framebuffer = std::array<uint8_t, kFramebufferSize>;
  using Palette = std::array<PaletteEntry, kPaletteEntries>;

  // Enters the 320x200 mode: video memory cleared, the adapter's default palette,
  // cursor at row 1, column 1, text colour 15.
  void SetGraphicsMode();
  // Every pixel 0; cursor to row 1, column 1.
  void ClearScreen();

  void SetPixel(int x, int y, int colour);
  // The palette index at (x, y), or -1 outside the screen.
  int ReadPixel(int x, int y) const;
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void DrawCircle(int x, int y, int r, int colour);

  // Single-entry write: red in bits 0..7, green 8..15, blue 16..23.
  void SetPalette(int index, uint32_t packed);
  // Sequential DAC write from entry `first`: components in red, green, blue order,
  // the entry advancing after each blue.
  void SetDacEntries(int first, std::span<const uint8_t> components);

  void SetTextColour(int colour) { text_colour_ = static_cast<uint8_t>(colour); }
  int text_colour() const { return text_colour_; }
  // Moves the cursor to (row, column), both from 1, and prints without a line break.
  void PrintAt(int row, int column, std::string_view text);
  // Prints at the cursor, then moves it to column 1 of the next row.
  void PrintLine(std::string_view text);
  // Prints at the cursor without a line break.
  void Print(std::string_view text);
  // Moves the cursor one cell left (not past column 1) and blanks that cell.
  void EraseBack();
  void SetCursor(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  uint8_t* pixels() { return framebuffer_.data(); }
  const Framebuffer& framebuffer() const { return framebuffer_; }
  const Palette& palette() const { return palette_; }

 private:
  void PutGlyph(char c);
  void NewLine();
  void ScrollUp();

  Framebuffer framebuffer_{};
  Palette palette_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  uint8_t text_colour_ = 15;
};

// 6-bit DAC component to 8-bit, rounded to nearest: c * 255 / 63.
constexpr uint8_t Expand6To8(uint8_t c) { return static_cast<uint8_t>((c * 255 + 31) / 63); }

}  // namespace voxflight
