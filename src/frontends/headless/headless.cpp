// Feeding recorded input to the devices and writing the picture out.
#include "frontends/headless/headless.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace voxflight {

void ApplyFrameInput(Machine& machine, const FrameInput& input) {
  machine.mouse.SetPosition(input.mouse_x, input.mouse_y);
  machine.mouse.SetButtons(input.left, input.right);
  if (input.has_key) machine.keyboard.Push(input.key);
}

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

std::string WritePng(const std::string& path, const Screen& screen) {
  auto image = std::make_unique<RgbImage>();
  ToRgb(screen, *image);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return "cannot write " + path + ": out of memory";
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return "cannot write " + path + ": PNG encoding failed";
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, image->data() + static_cast<size_t>(y) * kScreenWidth * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace voxflight
