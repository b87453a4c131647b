// A few lines of text in the picture's upper left corner, drawn over the shown picture and never
// into the game's frame: the pause, the game's last message for a while and the hits, which a
// window's title and the page's bar show too but a full screen hides. The text is the game's
// own 8x8 font, each font pixel a square of output pixels. Plain arithmetic, no windowing
// library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/common/presentation.h"

namespace voxflight {

// When the corner shows: always, never, or only in full screen, where nothing else says it.
enum class CornerShown : uint8_t { kOn, kOff, kFullscreen };

// The setting's words: "on", "off", "fullscreen"; none for anything else.
std::optional<CornerShown> ParseCornerShown(std::string_view text);
constexpr const char* CornerShownName(CornerShown shown) {
  switch (shown) {
    case CornerShown::kOn:
      return "on";
    case CornerShown::kOff:
      return "off";
    case CornerShown::kFullscreen:
      break;
  }
  return "fullscreen";
}

// The lines shown, top first; each at most kLineChars characters (longer ones are cut).
class CornerLines {
 public:
  static constexpr int kMostLines = 3;
  static constexpr int kLineChars = 40;

  void Add(std::string_view text);
  int count() const { return count_; }
  std::string_view line(int i) const;
  friend bool operator==(const CornerLines&, const CornerLines&) = default;

 private:
  std::array<std::array<char, kLineChars>, kMostLines> text_{};
  std::array<uint8_t, kMostLines> length_{};
  int count_ = 0;
};

// What the corner says: "paused" while the game is held, the message the echo shows (empty for
// none), and the hits once there is one (`hits_text` such as "hits: 2", `hits` the count). No
// lines where `shown` keeps the corner empty for a window (`fullscreen` false). During a round
// (`round_left` its "m:ss" left, empty for none) the last line is "1:23 left - hits: 2", shown
// whatever `shown` says: a round's clock is what the player must see.
CornerLines CornerText(CornerShown shown, bool fullscreen, bool paused, std::string_view message, int hits,
                       std::string_view hits_text, std::string_view round_left = {});

// The line the corner adds on request (the corner-scale setting): the scale of the picture shown.
void AddRenderScaleLine(CornerLines& lines, int render_scale);

// The corner drawn for the picture in `area` (output pixels): a dark box, then the lit pixels
// of the lines' glyphs as runs of squares. Each font pixel is `scale` output pixels on a side:
// one for every 300 rows of the picture, at least one. Every rectangle lies inside the area.
struct CornerPicture {
  int scale = 1;
  PixelRect box;                // empty when there are no lines
  std::vector<PixelRect> lit;   // the glyphs' pixels; its room is kept from one text to the next
};
void DrawCorner(const CornerLines& lines, const PixelRect& area, CornerPicture& out);

}  // namespace voxflight
