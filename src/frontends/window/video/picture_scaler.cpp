// The high-resolution picture enlarged into the window's pixels.
#include "frontends/window/video/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace voxflight::window {

void PictureScaler::SetSize(int source_width, int source_height, int width, int height) {
  source_width = std::max(source_width, 1);
  source_height = std::max(source_height, 1);
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (source_width == source_width_ && source_height == source_height_ && width == width_ && height == height_) return;
  source_width_ = source_width;
  source_height_ = source_height;
  width_ = width;
  height_ = height;
  MapAxis(source_width, width, columns_);
  MapAxis(source_height, height, rows_);
  columns_exact_ = width == source_width;
  for (std::vector<uint32_t>& row : across_) row.assign(static_cast<size_t>(width), 0);
  across_rows_ = {-1, -1};
}

const uint32_t* PictureScaler::Across(int row, const uint8_t* picture,
                                      const std::array<uint32_t, kPaletteEntries>& colours) {
  for (size_t slot = 0; slot < 2; ++slot) {
    if (across_rows_[slot] == row) {
      last_slot_ = static_cast<int>(slot);
      return across_[slot].data();
    }
  }
  // Into the slot not used last: an output row on a source edge needs the row it just took too.
  const auto slot = static_cast<size_t>(last_slot_ ^ 1);
  last_slot_ = static_cast<int>(slot);
  across_rows_[slot] = row;
  uint32_t* out = across_[slot].data();
  const uint8_t* source = picture + static_cast<size_t>(row) * static_cast<size_t>(source_width_);
  if (columns_exact_) {
    for (int x = 0; x < width_; ++x) out[x] = colours[source[x]];
    return out;
  }
  for (int x = 0; x < width_; ++x) {
    const AxisStep& step = columns_[static_cast<size_t>(x)];
    const uint32_t here = colours[source[step.source]];
    out[x] = step.next_weight == 0 ? here : BlendPixels(here, colours[source[step.source + 1]], step.next_weight);
  }
  return out;
}

void PictureScaler::Draw(const uint8_t* picture, const std::array<uint32_t, kPaletteEntries>& colours,
                         uint8_t* pixels, ptrdiff_t pitch) {
  // The picture changed since the rows were kept.
  across_rows_ = {-1, -1};
  const size_t row_bytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    const AxisStep& step = rows_[static_cast<size_t>(y)];
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    const uint32_t* upper = Across(step.source, picture, colours);
    if (step.next_weight == 0) {
      std::memcpy(out, upper, row_bytes);
      continue;
    }
    const uint32_t* lower = Across(step.source + 1, picture, colours);
    // BlendPixels byte by byte: each sum fits 16 bits, so the loop runs on the processor's wide
    // 16-bit lanes, where a pixel at a time cannot.
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* o = reinterpret_cast<uint8_t*>(out);
    const auto weight = static_cast<uint16_t>(step.next_weight);
    const auto keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < row_bytes; ++i) {
      o[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * keep + b[i] * weight) >> 8);
    }
  }
}

}  // namespace voxflight::window
