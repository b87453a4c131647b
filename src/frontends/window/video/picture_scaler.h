// Enlarging the high-resolution picture (320N x 200N palette indices) into the window's 32-bit
// pixels of the picture's area, as the frame scaler does for the 320x200 frame; plain loops,
// no windowing library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/common/palette_pixels.h"
#include "frontends/window/video/frame_scaler.h"

namespace voxflight::window {

class PictureScaler {
 public:
  // Prepares a source of `source_width` x `source_height` for an area of `width` x `height`
  // (each at least 1). Storage is taken only when one of them changes, never while drawing.
  void SetSize(int source_width, int source_height, int width, int height);

  // Writes the whole area: row y starts at `pixels` + y * `pitch` bytes, 4 bytes a pixel. Each
  // output pixel takes the source pixels it covers in proportion (MapAxis on both axes), so an
  // area the picture fits pixel for pixel is the picture itself.
  void Draw(const uint8_t* picture, const std::array<uint32_t, kPaletteEntries>& colours, uint8_t* pixels,
            ptrdiff_t pitch);

 private:
  // Source row `row` across the area's width, kept in one of two slots.
  const uint32_t* Across(int row, const uint8_t* picture, const std::array<uint32_t, kPaletteEntries>& colours);

  int source_width_ = 0;
  int source_height_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<AxisStep> columns_;
  std::vector<AxisStep> rows_;
  bool columns_exact_ = false;  // the area is as wide as the picture: one source pixel each
  std::array<std::vector<uint32_t>, 2> across_;
  std::array<int, 2> across_rows_{-1, -1};
  int last_slot_ = 0;
};

}  // namespace voxflight::window
