// Asking the X server directly, through the connection SDL opened.
#include "frontends/window/video/x11_window.h"

#if VOXFLIGHT_HAS_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace voxflight::window {

#if VOXFLIGHT_HAS_X11
namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Window> Find(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// A check window left behind by a window manager that has gone names a window that no longer
// exists; asking about it is an error the server reports, which must not end the program.
int errors_seen = 0;
int CountError(Display*, XErrorEvent*) {
  ++errors_seen;
  return 0;
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK, or 0.
Window CheckWindow(Display* display, Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      data != nullptr && type == XA_WINDOW && format == 32 && count == 1) {
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

std::optional<WindowSize> DisplayedSize(SDL_Window* window) {
  const std::optional<X11Window> x = Find(window);
  if (!x) return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

std::optional<bool> HasWindowManager(SDL_Window* window) {
  const std::optional<X11Window> x = Find(window);
  if (!x) return std::nullopt;
  const Atom check = XInternAtom(x->display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window named = CheckWindow(x->display, DefaultRootWindow(x->display), check);
  if (named == 0) return false;
  XSync(x->display, False);
  errors_seen = 0;
  XErrorHandler previous = XSetErrorHandler(CountError);
  const Window itself = CheckWindow(x->display, named, check);
  XSync(x->display, False);
  XSetErrorHandler(previous);
  return errors_seen == 0 && itself == named;
}

#else

std::optional<WindowSize> DisplayedSize(SDL_Window*) { return std::nullopt; }
std::optional<bool> HasWindowManager(SDL_Window*) { return std::nullopt; }

#endif

}  // namespace voxflight::window
