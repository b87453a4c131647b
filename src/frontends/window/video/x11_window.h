// What only the X display can say about the window, where SDL has no answer: the size the
// window really has, and whether a window manager runs. Off X11 (or built without it) the
// answers are "not known".
#pragma once

#include <SDL.h>

#include <optional>

#include "frontends/window/video/window_layout.h"

namespace voxflight::window {

// The window's size on the display, in window coordinates.
std::optional<WindowSize> DisplayedSize(SDL_Window* window);

// Whether a window manager says it runs (the EWMH check window on the root names a window
// that names itself).
std::optional<bool> HasWindowManager(SDL_Window* window);

}  // namespace voxflight::window
