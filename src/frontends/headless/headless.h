// The headless backend: the devices driven by recorded input, the picture written to files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/frame_input.h"
#include "frontends/common/output_file.h"
#include "platform/machine.h"

namespace voxflight {

// The picture through the palette as 8-bit RGB, row-major.
using RgbImage = std::array<uint8_t, kFramebufferSize * 3>;
void ToRgb(const Screen& screen, RgbImage& out);
// Any picture of the screen's colour indices through its palette, three bytes a pixel.
void ToRgb(const Screen::Palette& palette, std::span<const uint8_t> picture, std::vector<uint8_t>& out);

// Writes the picture as a 320x200 RGB PNG into `file` and commits it; returns an empty string
// or one line naming the file and the reason it failed.
std::string WritePng(output::OutputFile& file, const Screen& screen);
std::string WritePng(const std::string& path, const Screen& screen);

}  // namespace voxflight
