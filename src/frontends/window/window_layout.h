// Window sizing and pointer placement for the game window; plain arithmetic, no windowing library.
#pragma once

#include <optional>
#include <string>

#include "frontends/common/presentation.h"
#include "frontends/common/settings.h"

namespace voxflight::window {

using settings::WindowSize;

// The window's size at start for a display whose usable area (without panels and docks) is
// `usable_width` x `usable_height`: a whole multiple of 320x240, at least 960x720, that leaves a
// fifth of the area free; on a display too small for 960x720, the largest 4:3 size that fits.
WindowSize DefaultWindowSize(int usable_width, int usable_height);

// The smallest window asked for is taken: one frame pixel per window pixel.
inline constexpr WindowSize kSmallestWindow{320, 200};

// A window size asked for (an option or the settings file), fitted to the display whose usable
// area is `usable` (without panels and docks; a side of 0 or less: not known). A size larger
// than the area on either side is reduced, keeping its shape, until it fits; then a side below
// the smallest window's is raised to it (no further than the area allows). `note` says what
// changed, empty when the size is taken as asked.
struct WindowFit {
  WindowSize size;
  std::string note;
};
WindowFit FitWindowSize(WindowSize asked, WindowSize usable);

using settings::Scaling;

// Where the picture goes in an output of `width` x `height` pixels. Smooth: the largest 4:3
// area, with its pre-scale. Whole: every frame pixel kx by ky output pixels, ky the whole
// number nearest to the 4:3 shape's 1.2 kx (or the other neighbour when that one does not
// fit), kx as large as fits; centred, pre-scale 1. An output smaller than the frame is laid
// out smoothly.
Presentation LayOutPicture(int width, int height, Scaling scaling, int max_texture = 4096);

// The part of the `drawable` pixels that the display shows. SDL sizes what it draws into by its
// own idea of the window's size (`window`, in window coordinates); where the window really has
// a smaller size (`real`, from the display, e.g. when no window manager carried out full
// screen), only the top-left part of the pixels is seen, and the picture must be laid out in it.
WindowSize VisibleOutput(WindowSize drawable, WindowSize window, std::optional<WindowSize> real);

// `area`, in output pixels, in window coordinates, which pointer events use (on a high-density
// display these differ). Without a known size, the whole window.
PixelRect OutputToWindow(const PixelRect& area, WindowSize output, WindowSize window);

// The switch between window and full screen. Without a window manager nothing carries out
// SDL's full screen (the window keeps its size while SDL takes it for the display's), so the
// window itself is moved over the whole display instead, and put back on leaving.
enum class FullscreenMove { kEnter, kLeave, kCoverDisplay, kUncoverDisplay };
// `fullscreen`: SDL's full screen is on; `covering`: the window was moved over the display;
// `window_manager`: whether one runs, none when that cannot be known (then SDL's is used).
FullscreenMove NextFullscreenMove(bool fullscreen, bool covering, std::optional<bool> window_manager);

// Where an absolute pointer coordinate falls on the mouse driver's range along one axis: the
// picture's extent, from `area_start` over `area_extent` pixels, spans range_min..range_max.
// Positions beyond the picture give the nearest end of the range.
int PointerToVirtual(int position, int area_start, int area_extent, int range_min, int range_max);

}  // namespace voxflight::window
