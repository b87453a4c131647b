// voxflight-icon: the menu icon cut from a picture of the game. Used by the build only.
//
// Reads an RGB PNG (the replay tool's picture), takes the square of SIDE pixels whose top-left
// corner is (X, Y) and writes it at SIZE x SIZE with sharp pixels: every output pixel is the
// source pixel under its centre, so an enlargement by a whole factor repeats pixels and a
// reduction keeps whole ones, never a blend.
#include <png.h>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/output_file.h"

namespace {

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // row-major, 3 bytes a pixel
};

std::string ReadRgbPng(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return "cannot read " + path + ": " + image.message;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    return "cannot read " + path + ": " + message;
  }
  return "";
}

std::string WriteRgbPng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, picture.rgb.data(), 0, nullptr) == 0) {
    return "cannot encode " + path + ": " + image.message;
  }
  std::vector<uint8_t> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr) == 0) {
    return "cannot encode " + path + ": " + image.message;
  }
  return voxflight::output::WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
}

// Source index under the centre of output pixel `i` of `size`, over `side` source pixels.
uint32_t Nearest(uint32_t i, uint32_t size, uint32_t side) {
  return static_cast<uint32_t>((uint64_t{2} * i + 1) * side / (uint64_t{2} * size));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The menu icon cut from a picture of the game, with sharp pixels.", "voxflight-icon"};
  std::string input;
  std::string output;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t side = 0;
  uint32_t size = 0;
  app.add_option("--in", input, "the picture, an RGB PNG")->required()->type_name("FILE");
  app.add_option("--x", x, "left edge of the square")->required();
  app.add_option("--y", y, "top edge of the square")->required();
  app.add_option("--side", side, "side of the square, source pixels")->required()->check(CLI::Range(1u, 4096u));
  app.add_option("--size", size, "side of the icon, pixels")->required()->check(CLI::Range(1u, 4096u));
  app.add_option("--out", output, "the icon, an RGB PNG")->required()->type_name("FILE");
  CLI11_PARSE(app, argc, argv);

  Picture source;
  if (std::string error = ReadRgbPng(input, source); !error.empty()) {
    std::cerr << "voxflight-icon: " << error << "\n";
    return 1;
  }
  if (uint64_t{x} + side > source.width || uint64_t{y} + side > source.height) {
    std::cerr << "voxflight-icon: the square " << side << " at (" << x << ", " << y << ") leaves the "
              << source.width << "x" << source.height << " picture\n";
    return 1;
  }
  Picture icon;
  icon.width = size;
  icon.height = size;
  icon.rgb.resize(size_t{size} * size * 3);
  for (uint32_t row = 0; row < size; ++row) {
    const uint32_t source_row = y + Nearest(row, size, side);
    for (uint32_t column = 0; column < size; ++column) {
      const uint32_t source_column = x + Nearest(column, size, side);
      const size_t from = (size_t{source_row} * source.width + source_column) * 3;
      const size_t to = (size_t{row} * size + column) * 3;
      for (size_t c = 0; c < 3; ++c) icon.rgb[to + c] = source.rgb[from + c];
    }
  }
  if (std::string error = WriteRgbPng(output, icon); !error.empty()) {
    std::cerr << "voxflight-icon: " << error << "\n";
    return 1;
  }
  return 0;
}
