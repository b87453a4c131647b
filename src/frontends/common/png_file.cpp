// PNG encoding through libpng's simplified API, which reports errors in the image record
// instead of printing them, so a failure gives the one line the caller writes.
#include "frontends/common/png_file.h"

#include <png.h>

namespace voxflight::png {

std::string Encode(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call only measures.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr)) {
    const std::string reason = image.message;
    png_image_free(&image);
    return "PNG encoding failed: " + reason;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb, 0, nullptr)) {
    const std::string reason = image.message;
    png_image_free(&image);
    return "PNG encoding failed: " + reason;
  }
  out.resize(size);
  return {};
}

std::string Write(output::OutputFile& file, int width, int height, const uint8_t* rgb) {
  std::vector<uint8_t> bytes;
  if (std::string error = Encode(width, height, rgb, bytes); !error.empty()) {
    return "cannot write " + file.path() + ": " + error;
  }
  if (file.Write(bytes.data(), bytes.size())) file.Commit();
  return file.error();
}

}  // namespace voxflight::png
