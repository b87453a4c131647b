// The picture through the palette, and written out as a PNG.
#include "frontends/headless/headless.h"

#include <memory>

#include "frontends/common/png_file.h"

namespace voxflight {

namespace {

// Writes by index and checks no size, so `out` must already hold three bytes for each byte of
// `picture`. Serves the fixed array and the vector alike.
template <typename Out>
void Convert(const Screen::Palette& palette, std::span<const uint8_t> picture, Out& out) {
  // Widening the palette once up front leaves just a table look-up for each pixel.
  std::array<std::array<uint8_t, 3>, kPaletteEntries> rgb{};
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    const PaletteEntry& e = palette[i];
    rgb[i] = {Expand6To8(e.red), Expand6To8(e.green), Expand6To8(e.blue)};
  }
  size_t n = 0;
  for (uint8_t index : picture) {
    out[n++] = rgb[index][0];
    out[n++] = rgb[index][1];
    out[n++] = rgb[index][2];
  }
}

}  // namespace

void ToRgb(const Screen& screen, RgbImage& out) { Convert(screen.palette(), screen.framebuffer(), out); }

void ToRgb(const Screen::Palette& palette, std::span<const uint8_t> picture, std::vector<uint8_t>& out) {
  // Sized before Convert, which cannot grow it.
  out.resize(picture.size() * 3);
  Convert(palette, picture, out);
}

std::string WritePng(output::OutputFile& file, const Screen& screen) {
  // On the heap because three bytes a pixel at 320x200 come to 192000 bytes, a lot for a stack.
  auto image = std::make_unique<RgbImage>();
  ToRgb(screen, *image);
  return png::Write(file, kScreenWidth, kScreenHeight, image->data());
}

std::string WritePng(const std::string& path, const Screen& screen) {
  output::OutputFile file(path);
  return WritePng(file, screen);
}

}  // namespace voxflight
