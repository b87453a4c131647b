// The layers over the picture.
#include "frontends/common/picture_overlay.h"

#include "app/program.h"
#include "frontends/common/shot_overlay.h"

namespace voxflight {

void PictureOverlay::SetArea(const PixelRect& area) {
  // Until the first Compose corner_made_ is false, so even an area equal to the default one is
  // laid out.
  if (area == area_ && corner_made_) return;
  area_ = area;
  // Layers from the last Compose still view these rectangles, so Compose must run again before
  // layers() is drawn.
  BeamRows(area_, beams_);
  flash_ = CrosshairFor(area_);
  // The corner is placed by area_, so Compose has to draw it again even when its lines are the
  // same.
  corner_made_ = false;
  fresh_ = true;
}

void PictureOverlay::Add(std::span<const PixelRect> rects, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  // A skipped layer takes no slot: a beam_alpha of 0 simply leaves the beams out and the next
  // layer moves down.
  if (rects.empty() || alpha == 0 || count_ >= kMostLayers) return;
  layers_[static_cast<size_t>(count_++)] = {rects, red, green, blue, alpha};
}

void PictureOverlay::Add(std::span<const PixelRect> rects, const PaletteEntry& colour, uint8_t alpha) {
  Add(rects, Expand6To8(colour.red), Expand6To8(colour.green), Expand6To8(colour.blue), alpha);
}

bool PictureOverlay::Compose(const OverlayScene& scene, const Screen::Palette& palette) {
  // Add overwrites the slots in place, so the old layers are copied for the comparison at the end.
  const std::array<OverlayLayer, kMostLayers> before = layers_;
  const int before_count = count_;
  if (!corner_made_ || !(scene.corner == corner_lines_)) {
    corner_lines_ = scene.corner;
    DrawCorner(corner_lines_, area_, corner_);
    corner_made_ = true;
    fresh_ = true;
  }
  count_ = 0;
  Add(beams_, palette[static_cast<size_t>(kShotColour)], static_cast<uint8_t>(scene.beam_alpha));
  if (scene.hit_flash) {
    Add(flash_.dark, 0, 0, 0, 255);
    Add(flash_.light, palette[static_cast<size_t>(kTargetColour)], 255);
  }
  // The box goes in before the lit runs because layers are drawn in order and the text must end up
  // on top.
  if (corner_.box.width > 0) {
    Add(std::span<const PixelRect>(&corner_.box, 1), 0, 0, 0, 255);
    Add(corner_.lit, 255, 255, 255, 255);
  }
  // The comparison below covers all kMostLayers slots, so the unused ones are emptied: a leftover
  // layer would otherwise count as a change.
  for (int i = count_; i < kMostLayers; ++i) layers_[static_cast<size_t>(i)] = {};
  // Rectangles made anew may sit where the old ones were: a new layout or text is a change.
  const bool changed = fresh_ || count_ != before_count || layers_ != before;
  fresh_ = false;
  return changed;
}

bool PictureOverlay::translucent() const {
  for (const OverlayLayer& layer : layers()) {
    if (layer.alpha < 255) return true;
  }
  return false;
}

}  // namespace voxflight
