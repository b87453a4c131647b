// The palette's pixels and the enlargement of the frame. The loops here run for every pixel of
// the window at 70 frames a second, so they are written for the compiler to vectorise.
#include "frontends/window/video/frame_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxflight::window {
namespace {

constexpr size_t kRowPixels = kScreenWidth + 1;
using RowPixels = std::array<uint32_t, kRowPixels>;

#if defined(__SSE2__)
// Which of four source pixels each lane of output vector `kVector` repeats, as a shuffle's
// immediate: lane i of vector j shows source pixel (4j + i) / kFactor.
template <int kFactor, int kVector>
constexpr int LaneSources() {
  int order = 0;
  for (int lane = 0; lane < 4; ++lane) order |= ((4 * kVector + lane) / kFactor) << (2 * lane);
  return order;
}

// Output vector `kVector` of four source pixels (the shuffle is a macro in some compilers, so
// its immediate is named first).
template <int kFactor, int kVector>
__m128i RepeatedLanes(__m128i four) {
  constexpr int kOrder = LaneSources<kFactor, kVector>();
  return _mm_shuffle_epi32(four, kOrder);
}

template <int kFactor, size_t... kVectors>
void RepeatFour(__m128i four, uint32_t* __restrict out, std::index_sequence<kVectors...>) {
  (_mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * kVectors),
                    RepeatedLanes<kFactor, static_cast<int>(kVectors)>(four)),
   ...);
}
#endif

// Each source pixel `kFactor` times, for the window sizes that are whole multiples of 320
// across. Four source pixels at a time, so that each group of four output pixels becomes one
// shuffle and one store (the compiler vectorises the plain loop only for factors 1, 2 and 4,
// and for 3, 5 and 6 divides for every pixel). Exactly the row, so it can go straight into the
// window.
template <int kFactor>
void RepeatPixels(const RowPixels& pixels, uint32_t* __restrict out) {
  for (size_t x = 0; x < kScreenWidth; x += 4) {
#if defined(__SSE2__)
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.data() + x));
    RepeatFour<kFactor>(four, out, std::make_index_sequence<kFactor>{});
#else
    for (size_t k = 0; k < 4 * kFactor; ++k) out[k] = pixels[x + k / kFactor];
#endif
    out += 4 * kFactor;
  }
}

void RepeatPixels(const RowPixels& pixels, int factor, uint32_t* __restrict out) {
  for (size_t x = 0; x < kScreenWidth; ++x) {
    for (int k = 0; k < factor; ++k) *out++ = pixels[x];
  }
}

// Runs of uneven lengths: each of the first `columns` source pixels written `kPixels` times at
// once, in whole vector stores, and the next run starting where this one ends overwrites the
// surplus; those columns are the ones whose surplus stays within the row. The rest go one
// pixel at a time, and the mixed columns are written afterwards, over the runs.
template <int kPixels>
uint32_t* ExpandRuns(const RowPixels& pixels, const std::array<uint16_t, kScreenWidth>& advance, size_t columns,
                     uint32_t* out) {
  for (size_t x = 0; x < columns; ++x) {
    const uint32_t pixel = pixels[x];
    for (int k = 0; k < kPixels; ++k) out[k] = pixel;
    out += advance[x];
  }
  return out;
}

// BlendPixels over a whole row, byte by byte, which vectorises in 16-bit lanes. Mixing source
// rows before enlarging them costs a fraction of mixing the enlarged rows.
void BlendRows(const RowPixels& upper_pixels, const RowPixels& lower_pixels, uint32_t weight, RowPixels& mixed) {
  const auto* __restrict upper = reinterpret_cast<const uint8_t*>(upper_pixels.data());
  const auto* __restrict lower = reinterpret_cast<const uint8_t*>(lower_pixels.data());
  auto* __restrict out = reinterpret_cast<uint8_t*>(mixed.data());
  const auto keep = static_cast<uint16_t>(256 - weight);
  const auto take = static_cast<uint16_t>(weight);
  for (size_t i = 0; i < sizeof(RowPixels); ++i) {
    const auto sum = static_cast<uint16_t>(upper[i] * keep + lower[i] * take);
    out[i] = static_cast<uint8_t>(sum >> 8);
  }
}

// A finished row into the window's pixels. The window's pixels are read by the display, never
// by us, so they are written past the cache where the processor allows it: an ordinary store
// first reads each line it writes into the cache, which for a picture of megabytes a frame
// doubles the memory traffic and pushes everything else out.
void StoreRow(uint8_t* __restrict out, const uint32_t* __restrict row, size_t pixels) {
#if defined(__SSE2__)
  size_t x = 0;
  for (; x < pixels && (reinterpret_cast<uintptr_t>(out + 4 * x) & 15u) != 0; ++x) {
    std::memcpy(out + 4 * x, row + x, 4);
  }
  for (; x + 4 <= pixels; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
  }
  if (x < pixels) std::memcpy(out + 4 * x, row + x, 4 * (pixels - x));
#else
  std::memcpy(out, row, 4 * pixels);
#endif
}

// The streamed stores reach memory in no particular order; the display must see all of them.
void FinishStores() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

void MapAxis(int source_size, int output_size, std::vector<AxisStep>& steps) {
  steps.resize(static_cast<size_t>(std::max(output_size, 0)));
  const int64_t s = source_size;
  const int64_t n = output_size;
  for (int64_t i = 0; i < n; ++i) {
    int64_t first = 0;
    int64_t weight = 0;
    if (n >= s) {
      // Output pixel i covers [i*s, (i+1)*s) in units of 1/n source pixel: at most one edge.
      const int64_t start = i * s;
      const int64_t end = start + s;
      first = start / n;
      const int64_t edge = (first + 1) * n;
      if (end > edge) weight = ((end - edge) * 256 + s / 2) / s;  // below 256: end - edge < s
    } else {
      first = (2 * i + 1) * s / (2 * n);
    }
    steps[static_cast<size_t>(i)] = {static_cast<uint16_t>(first), static_cast<uint16_t>(weight)};
  }
}

void FrameScaler::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  MapAxis(kScreenHeight, height, rows_);
  std::vector<AxisStep> columns;
  MapAxis(kScreenWidth, width, columns);
  whole_factor_ = width % kScreenWidth == 0 ? width / kScreenWidth : 0;
  advance_ = {};
  mixed_columns_.clear();
  column_source_.clear();
  int longest = 0;
  if (width < kScreenWidth) {
    for (const AxisStep& c : columns) column_source_.push_back(c.source);
  } else {
    // Enlarging, each source column has its own output columns, then at most one that mixes
    // it with the next.
    for (size_t x = 0; x < columns.size(); ++x) {
      const AxisStep& c = columns[x];
      ++advance_[c.source];
      if (c.next_weight != 0) mixed_columns_.push_back({static_cast<uint32_t>(x), c.source, c.next_weight});
    }
    for (const uint16_t run : advance_) longest = std::max<int>(longest, run);
  }
  run_stores_ = (longest + 3) / 4 * 4;
  stored_columns_ = 0;
  for (int start = 0; stored_columns_ < kScreenWidth && start + run_stores_ <= width; ++stored_columns_) {
    start += advance_[stored_columns_];
  }
  drawn_rows_.clear();
  drawn_rows_.reserve(static_cast<size_t>(height));
  source_rows_ = {-1, -1};
  plain_row_.assign(static_cast<size_t>(width), 0);
  mixed_row_.assign(static_cast<size_t>(width), 0);
}

const FrameScaler::RowPixels& FrameScaler::SourcePixels(int row, const uint8_t* frame,
                                                        const std::array<uint32_t, kPaletteEntries>& colours) {
  const auto slot = static_cast<size_t>(row & 1);
  RowPixels& pixels = source_pixels_[slot];
  if (source_rows_[slot] == row) return pixels;
  source_rows_[slot] = row;
  const uint8_t* source = frame + static_cast<ptrdiff_t>(row) * kScreenWidth;
  for (size_t x = 0; x < kScreenWidth; ++x) pixels[x] = colours[source[x]];
  pixels[kScreenWidth] = pixels[kScreenWidth - 1];
  return pixels;
}

void FrameScaler::Enlarge(const RowPixels& pixels, uint32_t* out) {
  switch (whole_factor_) {
    case 0: break;
    case 1: RepeatPixels<1>(pixels, out); return;
    case 2: RepeatPixels<2>(pixels, out); return;
    case 3: RepeatPixels<3>(pixels, out); return;
    case 4: RepeatPixels<4>(pixels, out); return;
    case 5: RepeatPixels<5>(pixels, out); return;
    case 6: RepeatPixels<6>(pixels, out); return;
    default: RepeatPixels(pixels, whole_factor_, out); return;
  }
  if (width_ < kScreenWidth) {
    for (size_t x = 0; x < column_source_.size(); ++x) out[x] = pixels[column_source_[x]];
    return;
  }
  uint32_t* end = out;
  size_t x = stored_columns_;
  switch (run_stores_) {
    case 4: end = ExpandRuns<4>(pixels, advance_, x, out); break;
    case 8: end = ExpandRuns<8>(pixels, advance_, x, out); break;
    case 12: end = ExpandRuns<12>(pixels, advance_, x, out); break;
    case 16: end = ExpandRuns<16>(pixels, advance_, x, out); break;
    default: x = 0; break;
  }
  for (; x < kScreenWidth; ++x) {
    for (int k = 0; k < advance_[x]; ++k) *end++ = pixels[x];
  }
  for (const MixedColumn& m : mixed_columns_) {
    out[m.x] = BlendPixels(pixels[m.source], pixels[m.source + 1u], m.weight);
  }
}

void FrameScaler::Draw(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
                       const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch) {
  DrawRows(frame, colours, changed_rows, pixels, pitch, nullptr, nullptr);
}

void FrameScaler::DrawRepeating(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
                                const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch,
                                RowRepeater& repeater, const std::vector<bool>& drawn_here) {
  DrawRows(frame, colours, changed_rows, pixels, pitch, &repeater, &drawn_here);
}

void FrameScaler::NoteDrawn(int y) {
  if (!drawn_rows_.empty() && drawn_rows_.back().first + drawn_rows_.back().count == y) {
    ++drawn_rows_.back().count;
  } else {
    drawn_rows_.push_back({y, 1});
  }
}

void FrameScaler::DrawRows(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
                           const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch,
                           RowRepeater* repeater, const std::vector<bool>* drawn_here) {
  source_rows_ = {-1, -1};  // a new frame: the kept rows are the last one's
  drawn_rows_.clear();
  const auto width = static_cast<size_t>(width_);
  // Each row is made in a row of our own, which stays in the cache, and stored from there: the
  // output rows within one source row are the same row stored again.
  int plain_source = -1;
  for (int y = 0; y < height_; ++y) {
    const AxisStep& step = rows_[static_cast<size_t>(y)];
    const bool mixed = step.next_weight != 0;
    if (!changed_rows[step.source] && !(mixed && changed_rows[step.source + 1u])) continue;
    uint8_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch;
    if (mixed) {
      BlendRows(SourcePixels(step.source, frame, colours), SourcePixels(step.source + 1, frame, colours),
                step.next_weight, mixed_pixels_);
      Enlarge(mixed_pixels_, mixed_row_.data());
      StoreRow(out, mixed_row_.data(), width);
      NoteDrawn(y);
      continue;
    }
    if (step.source != plain_source) {
      Enlarge(SourcePixels(step.source, frame, colours), plain_row_.data());
      plain_source = step.source;
    }
    if (repeater != nullptr && !(*drawn_here)[static_cast<size_t>(y)]) {
      // The run of rows showing this source row alone, up to the next row drawn here.
      int end = y + 1;
      while (end < height_ && rows_[static_cast<size_t>(end)].source == step.source &&
             rows_[static_cast<size_t>(end)].next_weight == 0 && !(*drawn_here)[static_cast<size_t>(end)]) {
        ++end;
      }
      StoreRow(reinterpret_cast<uint8_t*>(repeater->RowOf(step.source)), plain_row_.data(), width);
      repeater->Repeat(step.source, y, end - y);
      y = end - 1;
      continue;
    }
    StoreRow(out, plain_row_.data(), width);
    NoteDrawn(y);
  }
  FinishStores();
}

}  // namespace voxflight::window
