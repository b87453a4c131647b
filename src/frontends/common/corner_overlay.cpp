// The corner's text and its pixels.
#include "frontends/common/corner_overlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/font.h"

namespace voxflight {
namespace {

// Turns the state of the game and window into short lines of text, and those lines into rectangles
// for the caller to paint. CornerText chooses the lines and AddRenderScaleLine can append one
// more; DrawCorner then measures them, places the box and cuts the glyphs into runs. Sizes are
// worked out in font pixels and multiplied by the scale when they become output coordinates.
constexpr int kRowsPerScale = 300;
constexpr int kGlyphSide = 8;
// In font pixels: from the picture's edges to the box, inside the box around the text, and
// between the lines.
constexpr int kMargin = 4;
constexpr int kPadding = 2;
constexpr int kLineGap = 2;

}  // namespace

// Compares with CornerShownName, so the words are spelled in one place; the match is exact, case
// included.
std::optional<CornerShown> ParseCornerShown(std::string_view text) {
  for (CornerShown shown : {CornerShown::kOn, CornerShown::kOff, CornerShown::kFullscreen}) {
    if (text == CornerShownName(shown)) return shown;
  }
  return std::nullopt;
}

void CornerLines::Add(std::string_view text) {
  // A line beyond the third is dropped without notice, so the lines added first win.
  if (count_ >= kMostLines) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(kLineChars));
  auto& line = text_[static_cast<size_t>(count_)];
  std::copy_n(text.begin(), n, line.begin());
  // The defaulted == compares the whole arrays, so the unused tail must be zero for equal texts to
  // compare equal.
  std::fill(line.begin() + static_cast<std::ptrdiff_t>(n), line.end(), '\0');
  length_[static_cast<size_t>(count_)] = static_cast<uint8_t>(n);
  ++count_;
}

void AddRenderScaleLine(CornerLines& lines, int render_scale) {
  std::array<char, CornerLines::kLineChars + 1> line{};
  std::snprintf(line.data(), line.size(), "render scale %d", render_scale);
  lines.Add(line.data());
}

// The view points into this object, so it must not outlive it; an index out of range gives an
// empty view.
std::string_view CornerLines::line(int i) const {
  if (i < 0 || i >= count_) return {};
  return {text_[static_cast<size_t>(i)].data(), length_[static_cast<size_t>(i)]};
}

CornerLines CornerText(CornerShown shown, bool fullscreen, bool paused, std::string_view message, int hits,
                       std::string_view hits_text, std::string_view round_left) {
  CornerLines lines;
  const bool on = !(shown == CornerShown::kOff || (shown == CornerShown::kFullscreen && !fullscreen));
  if (on) {
    if (paused) lines.Add("paused");
    if (!message.empty()) lines.Add(message);
  }
  if (!round_left.empty()) {
    std::array<char, CornerLines::kLineChars + 1> text{};
    const int n = std::snprintf(text.data(), text.size(), "%.*s left - %.*s", static_cast<int>(round_left.size()),
                                round_left.data(), static_cast<int>(hits_text.size()), hits_text.data());
    // snprintf returns the length the full text would have had, or a negative value on failure, so
    // n is clamped to the characters the buffer can hold.
    lines.Add({text.data(), static_cast<size_t>(std::clamp(n, 0, CornerLines::kLineChars))});
  } else if (on && hits > 0) {
    lines.Add(hits_text);
  }
  return lines;
}

void DrawCorner(const CornerLines& lines, const PixelRect& area, CornerPicture& out) {
  out.lit.clear();
  out.box = {};
  // Integer division: 720 rows give 2, and 200 rows give 0, which is raised to 1.
  out.scale = std::max(1, area.height / kRowsPerScale);
  if (lines.count() == 0 || area.width <= 0 || area.height <= 0) return;
  const int s = out.scale;
  size_t longest = 0;
  for (int i = 0; i < lines.count(); ++i) longest = std::max(longest, lines.line(i).size());
  const int text_width = static_cast<int>(longest) * kGlyphSide;
  // Gaps lie only between lines: two lines take 2 * 8 + 2 = 18 font pixels, and the padding makes
  // the box 22 high.
  const int text_height = lines.count() * kGlyphSide + (lines.count() - 1) * kLineGap;
  out.box = Intersect({area.x + kMargin * s, area.y + kMargin * s, (text_width + 2 * kPadding) * s,
                  (text_height + 2 * kPadding) * s},
                 area);
  const int left = area.x + (kMargin + kPadding) * s;
  for (int i = 0; i < lines.count(); ++i) {
    const int top = area.y + (kMargin + kPadding + i * (kGlyphSide + kLineGap)) * s;
    const std::string_view text = lines.line(i);
    for (size_t c = 0; c < text.size(); ++c) {
      const Glyph& glyph = GlyphFor(text[c]);
      const int glyph_left = left + static_cast<int>(c) * kGlyphSide * s;
      for (int row = 0; row < kGlyphSide; ++row) {
        const uint8_t bits = glyph[static_cast<size_t>(row)];
        int column = 0;
        while (column < kGlyphSide) {
          // The highest bit is the leftmost pixel. A row of 0x6C gives two runs, columns 1 to 2
          // and 4 to 5, so two rectangles instead of four squares.
          if ((bits & (0x80 >> column)) == 0) {
            ++column;
            continue;
          }
          const int run_start = column;
          while (column < kGlyphSide && (bits & (0x80 >> column)) != 0) ++column;
          // Clipped to the box, which is itself clipped to the area, so text too long for a small
          // picture is cut at the edge.
          const PixelRect run =
              Intersect({glyph_left + run_start * s, top + row * s, (column - run_start) * s, s}, out.box);
          if (run.width > 0) out.lit.push_back(run);
        }
      }
    }
  }
}

}  // namespace voxflight
