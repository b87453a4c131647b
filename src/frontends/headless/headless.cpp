// The picture through the palette, and written out as a PNG.
#include "frontends/headless/headless.h"

#include <memory>

#include "frontends/common/png_file.h"

namespace voxflight {

void ToRgb(const Screen& screen, RgbImage& out) {
  std::array<std::array<uint8_t, 3>, kPaletteEntries> rgb{};
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    const PaletteEntry& e = screen.palette()[i];
    rgb[i] = {Expand6To8(e.red), Expand6To8(e.green), Expand6To8(e.blue)};
  }
  size_t n = 0;
  for (uint8_t index : screen.framebuffer()) {
    out[n++] = rgb[index][0];
    out[n++] = rgb[index][1];
    out[n++] = rgb[index][2];
  }
}

std::string WritePng(output::OutputFile& file, const Screen& screen) {
  auto image = std::make_unique<RgbImage>();
  ToRgb(screen, *image);
  return png::Write(file, kScreenWidth, kScreenHeight, image->data());
}

std::string WritePng(const std::string& path, const Screen& screen) {
  output::OutputFile file(path);
  return WritePng(file, screen);
}

}  // namespace voxflight
