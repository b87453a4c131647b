// The two ways of putting the frame into the window: the processor scaling it into the
// window's own pixels, and an SDL renderer enlarging it. Each keeps what it draws into; the
// window (game_window.h) chooses one, lays the picture out and decides when to show.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "frontends/common/crosshair.h"
#include "frontends/common/picture_overlay.h"
#include "frontends/common/presentation.h"
#include "frontends/window/video/frame_changes.h"
#include "frontends/window/video/frame_scaler.h"
#include "frontends/window/video/picture_scaler.h"
#include "frontends/window/video/present_choice.h"
#include "frontends/window/video/window_layout.h"
#include "platform/screen.h"

namespace voxflight::window {

// The high-resolution picture shown instead of the frame: 320*scale x 200*scale palette indices,
// through the frame's palette; at scale 1 (or without pixels) the frame itself is shown.
struct PictureView {
  const uint8_t* pixels = nullptr;
  int scale = 1;
  bool fresh = false;  // drawn anew since the last present
  bool high() const { return pixels != nullptr && scale > 1; }
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // The renderer's name, or "surface" for the window's pixels, for messages.
  virtual const char* name() const = 0;
  virtual bool draws_into_surface() const = 0;
  // The size of the pixels drawn into, or none while there is nothing to draw into. `fresh`
  // is set when they are new (made again, or lost), so that the layout must be set again.
  virtual std::optional<WindowSize> Target(bool& fresh) = 0;
  // The window's pixels turned to a layout the scaler cannot write: another presenter is needed.
  virtual bool unusable() const { return false; }
  // The largest texture side, which bounds the pre-scale.
  virtual int max_texture() const = 0;
  // The picture's place; with whole scaling its factors are exact and nothing is smoothed.
  virtual void SetLayout(const Presentation& layout, Scaling scaling) = 0;
  // Takes the game's palette; true when every row must be drawn (a new palette, or pixels
  // that do not hold the picture).
  virtual bool NeedsWholeFrame(const Screen::Palette& palette) = 0;
  struct Shown {
    bool shown = false;  // anything was drawn or shown
    bool stale = false;  // the window must still be shown again whole
  };
  // Draws the rows marked in `frame` (none when `any_changed` is false) and shows them;
  // `stale`: the window must be shown again whole.
  virtual Shown Show(const FrameChanges& frame, bool any_changed, bool stale) = 0;
  // Draws the whole high-resolution picture into the picture's area when `changed`, and shows
  // it; the palette is the one NeedsWholeFrame took. The frame is drawn whole again after it.
  virtual Shown ShowPicture(const PictureView& picture, bool changed, bool stale) = 0;
  // The textures or the pixels are gone (a lost device): made anew at the next present.
  virtual void Lost() = 0;
  // The window changed size, or SDL said so again.
  virtual void Resized() {}

  // The crosshair drawn over the picture at each show, or none. Only the window's pixels get
  // it; the frame, and everything made from it, never does.
  void set_crosshair(const CrosshairBars* bars) { crosshair_ = bars; }
  // The shot, the hit's flash and the corner, drawn over the crosshair in the same way.
  void set_overlay(const PictureOverlay* overlay) { overlay_ = overlay; }
  // At the next show every row of the picture is drawn again, so that nothing drawn over it
  // before stays or is blended twice.
  virtual void RedrawWhole() {}

 protected:
  const CrosshairBars* crosshair_ = nullptr;
  const PictureOverlay* overlay_ = nullptr;
};

// The window's pixels, or nullptr when the window has none the scaler can write.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);
// A renderer made for `drawer` (not kWindowPixels), with what it turned out to be in `traits`;
// nullptr when SDL could make none of that kind.
SDL_Renderer* MakeRenderer(SDL_Window* window, Drawer drawer, DrawerTraits& traits);
// Takes `renderer` over; nullptr (and the renderer destroyed) when its textures cannot be made.
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Renderer* renderer);

}  // namespace voxflight::window
