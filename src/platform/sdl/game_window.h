// The game's window: the 320x200 frame shown as on a 4:3 monitor, and the switch to full screen.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/presentation.h"
#include "platform/screen.h"

namespace voxflight::window {

class GameWindow {
 public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Creates the window and its renderer (SDL's video must be up). On failure returns the reason.
  std::string Open();
  // The renderer in use, for messages.
  const char* renderer_name() const { return renderer_name_; }

  // The frame through its palette, enlarged and letterboxed; nothing while the window is
  // minimised or has no area, and nothing when neither the frame nor the window has changed.
  void Present(const Screen& screen);
  // The window's contents must be drawn again at the next present (exposed, resized, restored).
  void Invalidate() { stale_ = true; }
  void ToggleFullscreen();
  // The textures' contents or the textures themselves are gone (a lost device); make them anew.
  void RecreateTextures();

  SDL_Window* handle() const { return window_; }
  // The picture's area in window coordinates, which pointer events use (on a high-density
  // display these differ from the renderer's pixels).
  PixelRect PictureInWindow() const;

 private:
  // Brings the layout and the enlarged texture in line with the renderer's present size.
  // False when there is nothing to draw into.
  bool UpdateLayout();
  void DestroyTextures();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;     // 320x200, refilled every frame
  SDL_Texture* enlarged_ = nullptr;  // the frame times the pre-scale, nearest-neighbour
  int enlarged_factor_ = 0;
  bool targets_supported_ = false;
  int max_texture_ = 4096;
  int output_width_ = 0;
  int output_height_ = 0;
  Presentation presentation_;
  std::array<uint32_t, kPaletteEntries> colours_{};
  const char* renderer_name_ = "";
  // What the window shows, to skip presents that would draw the same picture again.
  bool stale_ = true;
  int frames_since_present_ = 0;
  Screen::Framebuffer shown_pixels_{};
  Screen::Palette shown_palette_{};
};

}  // namespace voxflight::window
