// The game's window: the 320x200 frame shown as on a 4:3 monitor, and the switch to full
// screen. A thin SDL shell: the way of drawing comes from present_choice.h, the picture's
// place from window_layout.h, when to show from frame_changes.h, the drawing from presenters.h.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/crosshair.h"
#include "frontends/common/picture_overlay.h"
#include "frontends/common/presentation.h"
#include "frontends/window/video/frame_changes.h"
#include "frontends/window/video/present_choice.h"
#include "frontends/window/video/presenters.h"
#include "frontends/window/video/window_layout.h"
#include "platform/screen.h"

namespace voxflight::window {

// What the settings ask of the window.
struct WindowSetup {
  std::optional<WindowSize> size;  // none: from the display
  bool fullscreen = false;
  Scaling scaling = Scaling::kSmooth;
};

class GameWindow {
 public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Creates the window and what draws into it (SDL's video must be up). On failure returns the
  // reason.
  std::string Open(const WindowSetup& setup = {}, PresentPath path = PresentPath::kAuto);
  // The renderer in use, or "surface" for the window's pixels, for messages.
  const char* renderer_name() const { return presenter_ ? presenter_->name() : ""; }
  bool draws_into_surface() const { return presenter_ && presenter_->draws_into_surface(); }

  // The frame through its palette, enlarged and letterboxed; nothing while the window is
  // minimised or has no area, and nothing when neither the frame nor the window has changed.
  // Returns whether anything was drawn or shown.
  // With `picture` high (scale 2 and up) that picture is shown in the frame's place, with the
  // same crosshair and overlay over it.
  bool Present(const Screen& screen, const PictureView& picture = {});
  // The window's contents must be shown again at the next present (exposed, restored).
  void Invalidate() { stale_ = true; }
  // The window changed size: the picture is laid out again for the size it has now.
  void SizeChanged();
  void ToggleFullscreen();
  // Whether the crosshair is drawn over the picture (never into the frame).
  void SetCrosshair(bool shown);
  // What is drawn over the picture at the next present besides the crosshair (never into the
  // frame).
  void SetOverlay(const OverlayScene& scene) { scene_ = scene; }
  // Full screen, or covering the display where there is no window manager to ask for it.
  bool fullscreen() const;
  // The textures' contents or the textures themselves are gone (a lost device); make them anew.
  void RecreateTextures();

  SDL_Window* handle() const { return window_; }
  // The picture's area in window coordinates, which pointer events use (on a high-density
  // display these differ from the drawn pixels).
  PixelRect PictureInWindow() const;
  // The picture's area in the pixels drawn into, as laid out at the last present (empty before).
  PixelRect picture_area() const { return layout_.area; }

 private:
  // The first of `choices` that can be made and is accepted; "" or the last failure.
  std::string OpenDrawer(const std::vector<DrawerChoice>& choices);
  WindowSize WindowPoints() const;

  SDL_Window* window_ = nullptr;
  SDL_Rect windowed_{};  // the place and size before full screen, given back on leaving it
  bool covering_ = false;  // full screen without a window manager: the window over the display
  std::optional<WindowSize> displayed_;  // the size the display gives the window, where it says
  Scaling scaling_ = Scaling::kSmooth;
  bool driver_chosen_ = false;  // SDL_RENDER_DRIVER names a renderer
  std::unique_ptr<Presenter> presenter_;
  WindowSize drawable_;    // the pixels drawn into
  WindowSize output_;      // the part of them the display shows, which the layout is for
  Presentation layout_;
  bool crosshair_ = false;
  CrosshairBars crosshair_bars_;  // for layout_
  OverlayScene scene_;
  PictureOverlay overlay_;        // for layout_ and scene_
  FrameChanges changes_;
  bool stale_ = true;      // the window must be shown again whole
  bool showing_high_ = false;  // the high-resolution picture was shown last
};

}  // namespace voxflight::window
