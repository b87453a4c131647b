// What only the X display can say about the window, where SDL has no answer: the size the
// window really has, and whether a window manager runs. Off X11 (or built without it) the
// answers are "not known".
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "frontends/window/video/frame_scaler.h"
#include "frontends/window/video/window_layout.h"

namespace voxflight::window {

// The window's size on the display, in window coordinates.
std::optional<WindowSize> DisplayedSize(SDL_Window* window);

// Whether a window manager says it runs (the EWMH check window on the root names a window
// that names itself).
std::optional<bool> HasWindowManager(SDL_Window* window);

// Picture rows filled by the X server: one row of pixels a source row in memory shared with the
// server, each used as a tile to fill its run of rows in the window, so that a large picture's
// repeated rows are written once by the processor instead of once a row. Requests go on SDL's
// own connection, after whatever SDL sent before, and before what it sends next.
class ServerRowFill final : public RowRepeater {
 public:
  // Ready for a picture `width` pixels wide whose top left corner is at (x, y) in the window, or
  // nullptr where the display cannot (not X11, no shared pixmaps, or another machine's display).
  static std::unique_ptr<ServerRowFill> Make(SDL_Window* window, int x, int y, int width);
  ~ServerRowFill();
  ServerRowFill(const ServerRowFill&) = delete;
  ServerRowFill& operator=(const ServerRowFill&) = delete;

  uint32_t* RowOf(int source) override;
  void Repeat(int source, int first, int count) override;
  // Waits until the server has done every fill, so that the rows can be written again.
  void Finish();

  struct Parts;

 private:
  explicit ServerRowFill(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace voxflight::window
