// Pictures as PNG files: encoded in memory, then written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/output_file.h"

namespace voxflight::png {

// Encodes `height` rows of `width` 8-bit RGB pixels (row after row, no padding) as a PNG.
// Returns "" or the reason it failed; the PNG library prints nothing.
std::string Encode(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out);

// Encodes and writes the picture into `file` and commits it. Returns "" or one line naming the
// file and the reason.
std::string Write(output::OutputFile& file, int width, int height, const uint8_t* rgb);

}  // namespace voxflight::png
