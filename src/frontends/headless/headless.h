// The headless backend: the devices driven by recorded input, the picture written to files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace voxflight {

// The input of one pass: where the pointer stands, the buttons held, the key that arrives.
struct FrameInput {
  int mouse_x = 320;
  int mouse_y = 100;
  bool left = false;
  bool right = false;
  bool has_key = false;
  Keystroke key;
};

// Puts the pointer and buttons in place and queues the key, as the devices would see them.
void ApplyFrameInput(Machine& machine, const FrameInput& input);

// The picture through the palette as 8-bit RGB, row-major.
using RgbImage = std::array<uint8_t, kFramebufferSize * 3>;
void ToRgb(const Screen& screen, RgbImage& out);

// Writes the picture as a 320x200 RGB PNG; returns an empty string or the reason it failed.
std::string WritePng(const std::string& path, const Screen& screen);

}  // namespace voxflight
