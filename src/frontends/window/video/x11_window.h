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

class SharedWindowImage;

// Picture rows filled by the X server: one row of pixels a source row in memory shared with the
// server, each used as a tile to fill its run of rows in the window, so that a large picture's
// repeated rows are written once by the processor instead of once a row. Requests go on SDL's
// own connection, after whatever SDL sent before, and before what it sends next.
class ServerRowFill final : public RowRepeater {
 public:
  // Ready for a picture `width` pixels wide whose top left corner is at (x, y) in the window, or
  // nullptr where the display cannot (not X11, no shared pixmaps, or another machine's display).
  // With `image`, the requests go on the image's connection instead, in order with its puts.
  static std::unique_ptr<ServerRowFill> Make(SDL_Window* window, int x, int y, int width,
                                             SharedWindowImage* image = nullptr);
  ~ServerRowFill();
  ServerRowFill(const ServerRowFill&) = delete;
  ServerRowFill& operator=(const ServerRowFill&) = delete;

  uint32_t* RowOf(int source) override;
  void Repeat(int source, int first, int count) override;
  // Waits until the server has done every fill, so that the rows can be written again (on the
  // image's connection: at the image's next BeforeWriting, and only if not known to be done).
  void Finish();

  struct Parts;

 private:
  explicit ServerRowFill(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// The window's pixels in memory shared with the X server, shown by this program's own put
// requests on a display connection of its own. SDL's window pixels wait for the server after
// every show (a round trip, so the thread sleeps twice a frame: there and in the frame wait);
// here a show only sends its puts. The last put asks for a completion event, which arrives on
// this connection, not on the one the frame wait sleeps on, so it wakes nothing; before the
// pixels are written again (a frame later) the events that have arrived are read without
// waiting, and the server is waited for only when it is not yet known to be done.
class SharedWindowImage {
 public:
  // For `window`'s size in pixels, or nullptr where the display cannot (not X11, no shared
  // memory images, another machine's display, pixels that are not 8 bits a channel).
  static std::unique_ptr<SharedWindowImage> Make(SDL_Window* window);
  ~SharedWindowImage();
  SharedWindowImage(const SharedWindowImage&) = delete;
  SharedWindowImage& operator=(const SharedWindowImage&) = delete;

  // The pixels for a window of `size`, made anew when the size differs; nullptr when they
  // cannot be made. XRGB8888 (the window's 24-bit visual, 32 bits a pixel).
  SDL_Surface* SurfaceFor(WindowSize size);
  // Returns once the server has done every request sent before, without waiting where that
  // is already known; call before writing the pixels or the row fill's rows.
  void BeforeWriting();
  // Shows the rectangles (window coordinates), or the whole image with none given. Returns
  // false when nothing could be sent.
  bool Show(const SDL_Rect* rects, int count);
  // What was sent since the last show must be waited for before the next writing (fills
  // without a put).
  void Sent();
  struct Parts;
  Parts& parts() { return *parts_; }

 private:
  explicit SharedWindowImage(std::unique_ptr<Parts> parts);
  void Release();
  std::unique_ptr<Parts> parts_;
};

}  // namespace voxflight::window
