// Tests of the window's software enlargement: the per-axis steps, the mixing of two pixels, the
// palette's pixels, and the fast row loops against a plain per-pixel mix at many sizes.
#include "frontends/window/video/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace voxflight::window {
namespace {

TEST(SdlScalerTest, AxisStepsAtTheCommonFactors) {
  std::vector<AxisStep> steps;
  MapAxis(320, 960, steps);  // 3x across: whole pixels only
  ASSERT_EQ(steps.size(), 960u);
  for (size_t x = 0; x < steps.size(); ++x) {
    EXPECT_EQ(steps[x], (AxisStep{static_cast<uint16_t>(x / 3), 0})) << x;
  }

  // 200 rows to 720: 3.6 rows each. Output row 3 covers source rows 0.833..1.111, so 0.4 of
  // it (weight 102.4/256) is row 1; the pattern repeats every 5 source rows, 18 output rows.
  MapAxis(200, 720, steps);
  const AxisStep first_rows[] = {{0, 0}, {0, 0}, {0, 0}, {0, 102}, {1, 0}, {1, 0},
                                 {1, 0}, {1, 205}, {2, 0}, {2, 0}, {2, 51}, {3, 0}};
  for (size_t y = 0; y < std::size(first_rows); ++y) EXPECT_EQ(steps[y], first_rows[y]) << y;
  for (size_t y = 18; y < steps.size(); ++y) {
    EXPECT_EQ(steps[y].source, steps[y - 18].source + 5) << y;
    EXPECT_EQ(steps[y].next_weight, steps[y - 18].next_weight) << y;
  }

  MapAxis(200, 200, steps);  // the same size: the source itself
  for (size_t y = 0; y < steps.size(); ++y) EXPECT_EQ(steps[y], (AxisStep{static_cast<uint16_t>(y), 0}));

  MapAxis(320, 160, steps);  // shrinking: the source pixel under each centre, never mixed
  for (size_t x = 0; x < steps.size(); ++x) EXPECT_EQ(steps[x], (AxisStep{static_cast<uint16_t>(2 * x + 1), 0}));
}

// Enlarging, every source pixel covers its exact share of the output (up to the rounding of
// its two edge pixels), which is what keeps moving pictures from shimmering.
TEST(SdlScalerTest, EverySourcePixelKeepsItsShare) {
  const int cases[][2] = {{200, 201}, {200, 240}, {200, 479}, {200, 720}, {200, 1080}, {200, 2999},
                          {320, 321}, {320, 638}, {320, 1066}, {320, 1440}, {320, 5300}};
  for (const auto& [source_size, output_size] : cases) {
    std::vector<AxisStep> steps;
    MapAxis(source_size, output_size, steps);
    std::vector<long long> coverage(static_cast<size_t>(source_size), 0);
    for (size_t i = 0; i < steps.size(); ++i) {
      const AxisStep& step = steps[i];
      ASSERT_LT(step.next_weight, 256);
      ASSERT_LT(step.source + (step.next_weight != 0 ? 1 : 0), source_size) << output_size << " at " << i;
      if (i > 0) {
        ASSERT_GE(step.source, steps[i - 1].source);
      }
      coverage[step.source] += 256 - step.next_weight;
      if (step.next_weight != 0) coverage[step.source + 1u] += step.next_weight;
    }
    for (size_t s = 0; s < coverage.size(); ++s) {
      // coverage / 256 output pixels against output_size / source_size, within one 256th.
      EXPECT_LE(std::llabs(coverage[s] * source_size - 256LL * output_size), source_size)
          << source_size << " to " << output_size << ", source pixel " << s;
    }
  }
}

TEST(SdlScalerTest, BlendingMixesEachByteOnItsOwn) {
  EXPECT_EQ(BlendPixels(0x12345678u, 0x12345678u, 77), 0x12345678u);  // equal pixels: no seam
  EXPECT_EQ(BlendPixels(0xFFFFFFFFu, 0xFFFFFFFFu, 255), 0xFFFFFFFFu);
  EXPECT_EQ(BlendPixels(0x11223344u, 0xAABBCCDDu, 0), 0x11223344u);
  EXPECT_EQ(BlendPixels(0x00000000u, 0xFFFFFFFFu, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(BlendPixels(0xFF00FF00u, 0x00FF00FFu, 64), 0xBF3FBF3Fu);  // no carry between bytes
  EXPECT_EQ(BlendPixels(0x000000FFu, 0x0000FF00u, 255), 0x0000FE00u);
}

TEST(SdlScalerTest, PaletteCachePacksByLayoutAndRebuildsOnlyOnChange) {
  Screen::Palette palette{};
  palette[7] = {63, 0, 32};  // red 255, blue 130 by the 6-bit to 8-bit rule
  PaletteCache cache;
  cache.SetLayout({16, 8, 0, 0xFF000000u});
  EXPECT_TRUE(cache.Update(palette));
  EXPECT_EQ(cache.pixels()[7], 0xFFFF0082u);
  EXPECT_EQ(cache.pixels()[0], 0xFF000000u);
  EXPECT_FALSE(cache.Update(palette));

  palette[255] = {0, 1, 0};
  EXPECT_TRUE(cache.Update(palette));
  EXPECT_EQ(cache.pixels()[255], 0xFF000400u);

  cache.SetLayout({0, 8, 16, 0});  // red in the low byte, no alpha: made again at once
  EXPECT_TRUE(cache.Update(palette));
  EXPECT_EQ(cache.pixels()[7], 0x008200FFu);
  EXPECT_FALSE(cache.Update(palette));
}

// A frame whose neighbouring pixels differ, through a palette of 256 different pixels.
struct Source {
  std::vector<uint8_t> frame = std::vector<uint8_t>(kFramebufferSize);
  std::array<uint32_t, kPaletteEntries> colours{};

  explicit Source(uint32_t seed) {
    uint32_t state = seed;
    for (uint8_t& index : frame) {
      state = state * 1103515245u + 12345u;
      index = static_cast<uint8_t>(state >> 24);
    }
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i) * 0x01030507u ^ 0x5A000000u;
  }
  uint32_t At(int x, int y) const { return colours[frame[static_cast<size_t>(y * kScreenWidth + x)]]; }
};

// The picture computed plainly: each output pixel mixes the (at most) four source pixels it
// covers, rows first, then columns.
uint32_t Expected(const Source& source, const std::vector<AxisStep>& columns, const std::vector<AxisStep>& rows,
                  int x, int y) {
  const AxisStep& r = rows[static_cast<size_t>(y)];
  const AxisStep& c = columns[static_cast<size_t>(x)];
  auto down = [&](int sx) {
    const uint32_t upper = source.At(sx, r.source);
    return r.next_weight == 0 ? upper : BlendPixels(upper, source.At(sx, r.source + 1), r.next_weight);
  };
  return c.next_weight == 0 ? down(c.source) : BlendPixels(down(c.source), down(c.source + 1), c.next_weight);
}

constexpr uint32_t kGuard = 0xDEADBEEFu;
constexpr int kMargin = 24;  // guard pixels left and right of each row, and rows above and below

// A picture with guard pixels all round, as the window has bars round the picture.
struct Canvas {
  int width;
  int height;
  int stride;
  std::vector<uint32_t> pixels;

  Canvas(int w, int h)
      : width(w), height(h), stride(w + 2 * kMargin),
        pixels(static_cast<size_t>(stride) * static_cast<size_t>(h + 2 * kMargin), kGuard) {}
  uint8_t* origin() { return reinterpret_cast<uint8_t*>(&pixels[static_cast<size_t>(kMargin * stride + kMargin)]); }
  ptrdiff_t pitch() const { return static_cast<ptrdiff_t>(stride) * 4; }
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>((y + kMargin) * stride + x + kMargin)];
  }
  bool Inside(size_t i) const {
    const int x = static_cast<int>(i % static_cast<size_t>(stride)) - kMargin;
    const int y = static_cast<int>(i / static_cast<size_t>(stride)) - kMargin;
    return x >= 0 && x < width && y >= 0 && y < height;
  }
};

std::array<bool, kScreenHeight> AllRows() {
  std::array<bool, kScreenHeight> rows;
  rows.fill(true);
  return rows;
}

// Every whole factor the loops treat apart (1 to 6, and one above), uneven factors with runs of
// every width the loops treat apart, a factor below 2, a shrink, one pixel, and a picture that is
// not 4:3.
const int kSizes[][2] = {{960, 720},  {1280, 960}, {320, 240},  {640, 480},  {1600, 1200}, {1920, 1440},
                         {1440, 1080}, {638, 479}, {1066, 800}, {321, 201}, {3000, 2250}, {5300, 210},
                         {5440, 200},  {100, 80},  {1, 1},      {960, 1000}};

TEST(SdlScalerTest, PictureMatchesThePlainMixAndStaysInside) {
  const Source source(1);
  for (const auto& [width, height] : kSizes) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    FrameScaler scaler;
    scaler.SetSize(width, height);
    Canvas canvas(width, height);
    scaler.Draw(source.frame.data(), source.colours, AllRows(), canvas.origin(), canvas.pitch());

    std::vector<AxisStep> columns;
    std::vector<AxisStep> rows;
    MapAxis(kScreenWidth, width, columns);
    MapAxis(kScreenHeight, height, rows);
    int wrong = 0;
    for (int y = 0; y < height && wrong < 5; ++y) {
      for (int x = 0; x < width && wrong < 5; ++x) {
        const uint32_t expected = Expected(source, columns, rows, x, y);
        if (canvas.At(x, y) != expected) {
          ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << canvas.At(x, y) << ", want "
                        << expected;
          ++wrong;
        }
      }
    }
    size_t guards_overwritten = 0;
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
      if (!canvas.Inside(i) && canvas.pixels[i] != kGuard) ++guards_overwritten;
    }
    EXPECT_EQ(guards_overwritten, 0u);
    ASSERT_EQ(scaler.drawn_rows().size(), 1u);
    EXPECT_EQ(scaler.drawn_rows()[0], (FrameScaler::RowSpan{0, height}));
  }
}

TEST(SdlScalerTest, OneColourStaysOneColourAtEverySize) {
  Source source(2);
  source.frame.assign(source.frame.size(), 42);
  for (const auto& [width, height] : kSizes) {
    FrameScaler scaler;
    scaler.SetSize(width, height);
    Canvas canvas(width, height);
    scaler.Draw(source.frame.data(), source.colours, AllRows(), canvas.origin(), canvas.pitch());
    int other = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) other += canvas.At(x, y) != source.colours[42];
    }
    EXPECT_EQ(other, 0) << width << "x" << height;
  }
}

// Drawing only the rows that changed leaves the same picture as drawing everything, and says
// which picture rows it wrote.
TEST(SdlScalerTest, ChangedRowsAloneGiveTheWholePicture) {
  const Source before(3);
  for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1440, 1080}, std::pair{641, 401},
                                      std::pair{100, 80}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    FrameScaler scaler;
    scaler.SetSize(width, height);
    Canvas canvas(width, height);
    scaler.Draw(before.frame.data(), before.colours, AllRows(), canvas.origin(), canvas.pitch());

    Source after = before;
    std::array<bool, kScreenHeight> changed{};
    for (const int row : {0, 1, 57, 58, 120, 199}) {
      for (int x = 0; x < kScreenWidth; x += 3) {
        after.frame[static_cast<size_t>(row * kScreenWidth + x)] ^= 0x5A;
      }
      changed[static_cast<size_t>(row)] = true;
    }
    scaler.Draw(after.frame.data(), after.colours, changed, canvas.origin(), canvas.pitch());

    FrameScaler fresh;
    fresh.SetSize(width, height);
    Canvas whole(width, height);
    fresh.Draw(after.frame.data(), after.colours, AllRows(), whole.origin(), whole.pitch());
    EXPECT_TRUE(canvas.pixels == whole.pixels);

    std::vector<AxisStep> rows;
    MapAxis(kScreenHeight, height, rows);
    std::vector<bool> wanted(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) {
      wanted[y] = changed[rows[y].source] || (rows[y].next_weight != 0 && changed[rows[y].source + 1u]);
    }
    std::vector<bool> drawn(static_cast<size_t>(height));
    int previous_end = -1;
    for (const FrameScaler::RowSpan& span : scaler.drawn_rows()) {
      EXPECT_GT(span.first, previous_end) << "spans in order, apart";
      previous_end = span.first + span.count;
      for (int y = span.first; y < span.first + span.count; ++y) drawn[static_cast<size_t>(y)] = true;
    }
    EXPECT_EQ(drawn, wanted);
  }

  FrameScaler scaler;  // nothing changed: nothing written
  scaler.SetSize(960, 720);
  Canvas canvas(960, 720);
  scaler.Draw(before.frame.data(), before.colours, {}, canvas.origin(), canvas.pitch());
  EXPECT_TRUE(scaler.drawn_rows().empty());
  EXPECT_EQ(canvas.At(480, 360), kGuard);
}

// Rows handed to a repeater, as a display would fill them: each run copied from its one row.
class RecordingRepeater final : public RowRepeater {
 public:
  explicit RecordingRepeater(int width) : rows_(kScreenHeight, std::vector<uint32_t>(static_cast<size_t>(width))) {}
  uint32_t* RowOf(int source) override { return rows_[static_cast<size_t>(source)].data(); }
  void Repeat(int source, int first, int count) override { runs_.push_back({source, first, count}); }
  // The runs filled into `canvas`; false if two runs overlap.
  bool FillInto(Canvas& canvas) const {
    std::vector<bool> filled(static_cast<size_t>(canvas.height));
    for (const Run& run : runs_) {
      for (int y = run.first; y < run.first + run.count; ++y) {
        if (filled[static_cast<size_t>(y)]) return false;
        filled[static_cast<size_t>(y)] = true;
        for (int x = 0; x < canvas.width; ++x) {
          canvas.pixels[static_cast<size_t>((y + kMargin) * canvas.stride + x + kMargin)] =
              rows_[static_cast<size_t>(run.source)][static_cast<size_t>(x)];
        }
      }
    }
    return true;
  }
  struct Run {
    int source;
    int first;
    int count;
  };
  std::vector<Run> runs_;

 private:
  std::vector<std::vector<uint32_t>> rows_;
};

// With a repeater, the rows that show one source row go to it once per run and the rest into
// the pixels; filled in, the picture is the one Draw makes, and rows marked as drawn over
// (where the crosshair goes) stay in the pixels whatever they show.
TEST(SdlScalerTest, RepeatedRowsGoToTheRepeaterAndMakeTheSamePicture) {
  const Source source(5);
  for (const auto& [width, height] : {std::pair{1920, 1440}, std::pair{1600, 1200}, std::pair{960, 720},
                                      std::pair{1066, 1601}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    FrameScaler scaler;
    scaler.SetSize(width, height);
    Canvas expected(width, height);
    scaler.Draw(source.frame.data(), source.colours, AllRows(), expected.origin(), expected.pitch());

    std::vector<bool> drawn_here(static_cast<size_t>(height));
    for (int y = height / 2 - 3; y < height / 2 + 4; ++y) drawn_here[static_cast<size_t>(y)] = true;
    std::array<bool, kScreenHeight> changed = AllRows();
    changed[17] = false;  // an unchanged row is neither drawn nor repeated
    Canvas canvas(width, height);
    RecordingRepeater repeater(width);
    scaler.DrawRepeating(source.frame.data(), source.colours, changed, canvas.origin(), canvas.pitch(), repeater,
                         drawn_here);

    std::vector<AxisStep> rows;
    MapAxis(kScreenHeight, height, rows);
    std::vector<bool> in_pixels(static_cast<size_t>(height));
    for (const FrameScaler::RowSpan& span : scaler.drawn_rows()) {
      for (int y = span.first; y < span.first + span.count; ++y) in_pixels[static_cast<size_t>(y)] = true;
    }
    size_t repeated = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
      const bool mixed = rows[y].next_weight != 0;
      const bool unchanged = !changed[rows[y].source] && !(mixed && changed[rows[y].source + 1u]);
      const bool own_row = mixed || drawn_here[y];
      EXPECT_EQ(in_pixels[y], own_row && !unchanged) << "row " << y;
      EXPECT_EQ(canvas.At(width / 2, static_cast<int>(y)) != kGuard, in_pixels[y]) << "row " << y;
      repeated += !own_row && !unchanged;
    }
    size_t runs_rows = 0;
    for (const auto& run : repeater.runs_) {
      runs_rows += static_cast<size_t>(run.count);
      for (int y = run.first; y < run.first + run.count; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)].source, run.source);
    }
    EXPECT_EQ(runs_rows, repeated);
    EXPECT_LE(repeater.runs_.size(), static_cast<size_t>(kScreenHeight) + 2);  // a run a source row, one more where cut

    ASSERT_TRUE(repeater.FillInto(canvas));
    for (int y = 0; y < height; ++y) {
      const auto& step = rows[static_cast<size_t>(y)];
      if (!changed[step.source] && !(step.next_weight != 0 && changed[step.source + 1u])) continue;
      for (int x = 0; x < width; x += 7) {
        ASSERT_EQ(canvas.At(x, y), expected.At(x, y)) << "pixel (" << x << "," << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace voxflight::window
