// Enlarging the 320x200 frame of palette indices into 32-bit pixels of any size, for windows
// whose pixels the processor fills; plain loops, no windowing library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/common/palette_pixels.h"
#include "platform/screen.h"

namespace voxflight::window {

// Each byte of `a` moved `weight`/256 of the way to the same byte of `b`, rounded down; equal
// inputs give that input exactly, whatever the weight.
constexpr uint32_t BlendPixels(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  // Two bytes at a time, each in a 16-bit lane: 255 * 256 cannot carry into the next lane.
  const uint32_t odd = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t even = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return odd | even;
}

// One output pixel along an axis: the source pixel it starts in and, in 256ths, how much of
// the next source pixel it covers (0: it lies within one source pixel).
struct AxisStep {
  uint16_t source = 0;
  uint16_t next_weight = 0;
  friend bool operator==(const AxisStep&, const AxisStep&) = default;
};

// The steps of `output_size` pixels over `source_size` source pixels. Enlarging, every output
// pixel takes the colours it covers in proportion, so each source pixel keeps its exact share
// of the picture however the factor falls and nothing shimmers as the picture moves; only
// the pixels on a source edge are mixed, so the edges stay sharp. Shrinking, each output
// pixel shows the source pixel under its centre.
void MapAxis(int source_size, int output_size, std::vector<AxisStep>& steps);

// Where a run of picture rows that all show one source row can be filled by someone else (the
// display, from one copy of the row), so that the row is written once instead of once a row.
class RowRepeater {
 public:
  // Room for the picture row of source row `source`, the picture's width long.
  virtual uint32_t* RowOf(int source) = 0;
  // Picture rows `first` to `first + count - 1` are to show the row written at RowOf(source).
  virtual void Repeat(int source, int first, int count) = 0;

 protected:
  ~RowRepeater() = default;
};

// The frame enlarged to a picture of a given size. Each source row is enlarged once and the
// output rows that lie within it are copies; an output row on a source edge mixes the two
// source rows first and enlarges the mix.
class FrameScaler {
 public:
  // Prepares the steps for a picture of `width` x `height` pixels (each at least 1). Storage
  // is taken here, when the window changes size, never while drawing.
  void SetSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Writes the rows of the picture that show a source row marked in `changed_rows`, and
  // nothing outside the picture: row y starts at `pixels` + y * `pitch` bytes, 4 bytes a pixel.
  void Draw(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
            const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch);

  // As Draw, except that each run of marked picture rows showing one source row alone is written
  // once through `repeater` and not into `pixels`; the rows marked in `drawn_here` (rows that
  // something is drawn over afterwards) and the rows that mix two source rows still go into
  // `pixels`, and only they are in drawn_rows().
  void DrawRepeating(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
                     const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch,
                     RowRepeater& repeater, const std::vector<bool>& drawn_here);

  // The runs of picture rows that the last Draw wrote, top to bottom.
  struct RowSpan {
    int first = 0;
    int count = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
  };
  const std::vector<RowSpan>& drawn_rows() const { return drawn_rows_; }

 private:
  void DrawRows(const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours,
                const std::array<bool, kScreenHeight>& changed_rows, uint8_t* pixels, ptrdiff_t pitch,
                RowRepeater* repeater, const std::vector<bool>* drawn_here);
  void NoteDrawn(int y);
  // A source row through the palette, with its last pixel once more so that every pixel has
  // a neighbour to mix with.
  using RowPixels = std::array<uint32_t, kScreenWidth + 1>;
  // Kept in one of two slots: an output row needs at most two neighbouring source rows, which
  // never share a slot.
  const RowPixels& SourcePixels(int row, const uint8_t* frame, const std::array<uint32_t, kPaletteEntries>& colours);
  // One row of source pixels across the picture's width.
  void Enlarge(const RowPixels& pixels, uint32_t* out);

  struct MixedColumn {
    uint32_t x = 0;
    uint16_t source = 0;
    uint16_t weight = 0;
  };

  int width_ = 0;
  int height_ = 0;
  std::vector<AxisStep> rows_;
  int whole_factor_ = 0;  // output columns per source column, when that is a whole number
  // Other enlargements: the output columns that each source column starts (its own, then
  // the one mixing it with the next, if any), and the mixed ones.
  std::array<uint16_t, kScreenWidth> advance_{};
  int run_stores_ = 0;  // pixels written at once per run, a multiple of 4 covering the longest
  size_t stored_columns_ = 0;  // the source columns written so, without passing the row's end
  std::vector<MixedColumn> mixed_columns_;
  // Shrinking: the source column of each output column.
  std::vector<uint16_t> column_source_;

  std::vector<RowSpan> drawn_rows_;  // room for one a row, so drawing never allocates
  std::array<RowPixels, 2> source_pixels_{};
  std::array<int, 2> source_rows_{-1, -1};
  RowPixels mixed_pixels_{};
  // The picture's rows before they go out: the last one of a single source row, and a mixed one.
  std::vector<uint32_t> plain_row_;
  std::vector<uint32_t> mixed_row_;
};

}  // namespace voxflight::window
