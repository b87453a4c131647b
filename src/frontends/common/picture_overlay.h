// Everything a host draws over the shown picture besides its crosshair, as layers of
// rectangles in output pixels, each of one colour and opacity, drawn in order: the shot's
// beams, the crosshair flashing on a hit, the corner's box and text. The window's presenters
// and the page's overlay canvas only fill the rectangles; the game's frame never gets any.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"
#include "frontends/common/corner_overlay.h"
#include "frontends/common/crosshair.h"
#include "frontends/common/presentation.h"

namespace voxflight {

struct OverlayLayer {
  std::span<const PixelRect> rects;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;  // 255 opaque
  friend bool operator==(const OverlayLayer& a, const OverlayLayer& b) {
    return a.rects.data() == b.rects.data() && a.rects.size() == b.rects.size() && a.red == b.red &&
           a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
  }
};

// What is over the picture at a moment.
struct OverlayScene {
  int beam_alpha = 0;   // the beams' opacity, 0 for none (ShotWatch)
  bool hit_flash = false;
  CornerLines corner;
  friend bool operator==(const OverlayScene&, const OverlayScene&) = default;
};

class PictureOverlay {
 public:
  static constexpr int kMostLayers = 5;

  // Room for the longest corner there can be (runs of at most four in a glyph's row), so that
  // no text makes it allocate in the frame loop.
  PictureOverlay() { corner_.lit.reserve(CornerLines::kMostLines * CornerLines::kLineChars * 8 * 4); }

  // The picture's place; the beams' rows, the flash's bars and the corner are laid out again
  // (only a new place allocates, for the beams' rows of a taller picture).
  void SetArea(const PixelRect& area);
  // The layers for `scene`, in the colours of `palette` (the beams in the game's beam colour,
  // the flash in its target colour). Returns true when they differ from the last ones made.
  bool Compose(const OverlayScene& scene, const Screen::Palette& palette);
  std::span<const OverlayLayer> layers() const { return {layers_.data(), static_cast<size_t>(count_)}; }
  bool empty() const { return count_ == 0; }
  // Some layer blends with the picture under it, which must be drawn again under each show.
  bool translucent() const;

 private:
  void Add(std::span<const PixelRect> rects, const PaletteEntry& colour, uint8_t alpha);
  void Add(std::span<const PixelRect> rects, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

  PixelRect area_;
  std::vector<PixelRect> beams_;
  CrosshairBars flash_;
  CornerLines corner_lines_;
  bool corner_made_ = false;
  bool fresh_ = true;  // laid out or written anew since the last Compose
  CornerPicture corner_;
  std::array<OverlayLayer, kMostLayers> layers_{};
  int count_ = 0;
};

}  // namespace voxflight
