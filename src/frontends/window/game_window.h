// The game's window: the 320x200 frame shown as on a 4:3 monitor, and the switch to full screen.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/presentation.h"
#include "platform/screen.h"
#include "frontends/window/crosshair.h"
#include "frontends/window/frame_scaler.h"
#include "frontends/window/settings.h"
#include "frontends/window/window_layout.h"

namespace voxflight::window {

// How the frame reaches the window. With graphics hardware, a renderer enlarges and smooths it
// on the GPU; without, the processor scales it straight into the window's own pixels, which
// costs a fraction of what a renderer drawing in software spends on the same picture.
enum class PresentPath {
  kAuto,      // a renderer if it has graphics hardware behind it, else the window's pixels;
              // SDL_RENDER_DRIVER, when set, asks for a renderer of that kind
  kSurface,   // the window's pixels (a renderer if the window has none that can be filled)
  kRenderer,  // a renderer
};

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
  const char* renderer_name() const { return renderer_name_; }
  bool draws_into_surface() const { return surface_path_; }

  // The frame through its palette, enlarged and letterboxed; nothing while the window is
  // minimised or has no area, and nothing when neither the frame nor the window has changed.
  // Returns whether anything was drawn or shown.
  bool Present(const Screen& screen);
  // The window's contents must be shown again at the next present (exposed, resized, restored).
  void Invalidate() { stale_ = true; }
  void ToggleFullscreen();
  // Whether the crosshair is drawn over the picture. Only the window's pixels get it: the
  // frame, and everything made from it, never does.
  void SetCrosshair(bool shown);
  // The textures' contents or the textures themselves are gone (a lost device); make them anew.
  void RecreateTextures();

  SDL_Window* handle() const { return window_; }
  // The picture's area in window coordinates, which pointer events use (on a high-density
  // display these differ from the drawn pixels).
  PixelRect PictureInWindow() const;

 private:
  std::string OpenPresenter(PresentPath path);
  // The window's pixels as the place to draw; false when it has none in a layout of 8-bit
  // channels in 32-bit pixels.
  bool AttachSurface();
  // A renderer, preferably one on graphics hardware; a software OpenGL is traded for SDL's own
  // software renderer unless the user asked for a driver.
  std::string OpenRenderer(bool accelerated);
  std::string FinishRenderer();
  // Bring the layout in line with the size drawn into. False when there is nothing to draw into.
  bool UpdateSurfaceLayout();
  bool UpdateRendererLayout();
  void SetLayout(int width, int height);
  bool PresentToSurface(bool any_changed);
  bool PresentWithRenderer(bool any_changed);
  void DestroyTextures();

  SDL_Window* window_ = nullptr;
  int windowed_width_ = 0;  // the size before fullscreen, given back on leaving it
  int windowed_height_ = 0;
  const char* renderer_name_ = "";
  Scaling scaling_ = Scaling::kSmooth;
  int output_width_ = 0;
  int output_height_ = 0;
  Presentation presentation_;
  bool crosshair_ = false;
  CrosshairBars crosshair_bars_;  // for presentation_.area
  PaletteCache palette_;

  // Drawing into the window's pixels. SDL makes them anew when the window changes size, so
  // they are asked for at every present and compared with the ones drawn into last.
  bool surface_path_ = false;
  SDL_Surface* surface_ = nullptr;
  void* surface_pixels_ = nullptr;
  int surface_pitch_ = 0;
  bool bars_painted_ = false;
  FrameScaler scaler_;
  std::vector<SDL_Rect> update_rects_;  // room for one a picture row, taken with the layout

  // Drawing with a renderer: the frame, then the frame times the pre-scale, nearest-neighbour,
  // drawn smoothly into the picture's area.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;
  int enlarged_factor_ = 0;
  bool targets_supported_ = false;
  int max_texture_ = 4096;

  // What the window shows, to skip presents that would show the same picture again.
  bool stale_ = true;             // the window must be shown again whole
  bool picture_current_ = false;  // the pixels or the frame texture hold shown_pixels_
  int frames_since_present_ = 0;
  Screen::Framebuffer shown_pixels_{};
  std::array<bool, kScreenHeight> changed_rows_{};  // since the picture last drawn
};

}  // namespace voxflight::window
