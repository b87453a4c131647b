// Asking the X server directly, through the connection SDL opened.
#include "frontends/window/video/x11_window.h"

#if VOXFLIGHT_HAS_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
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

struct SharedWindowImage::Parts {
  Display* display = nullptr;  // this image's own connection
  Window window = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;
  WindowSize size;
  unsigned long last_sent = 0;  // the request after which the memory may be written again
  bool in_use = false;          // the server may still read the memory
};

struct ServerRowFill::Parts {
  Display* display = nullptr;
  Window window = 0;
  SharedWindowImage* image = nullptr;  // whose connection the requests go on, if any
  XShmSegmentInfo segment{};
  bool attached = false;
  size_t pitch = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  std::array<Pixmap, kScreenHeight> rows{};
  // One a row, its tile set once: a fill is then one request, where changing one context's
  // tile would cost another, and the server checking the context again, at every fill.
  std::array<GC, kScreenHeight> fills{};
};

std::unique_ptr<ServerRowFill> ServerRowFill::Make(SDL_Window* window, int x, int y, int width,
                                                   SharedWindowImage* image) {
  std::optional<X11Window> w;
  if (image != nullptr) {
    w = X11Window{image->parts().display, image->parts().window};
  } else {
    w = Find(window);
  }
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!w || width <= 0 || !XShmQueryVersion(w->display, &major, &minor, &pixmaps) || pixmaps != True ||
      XShmPixmapFormat(w->display) != ZPixmap) {
    return nullptr;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(w->display, w->window, &attributes) == 0 || attributes.depth != 24 ||
      attributes.visual == nullptr || attributes.visual->red_mask != 0xFF0000u ||
      attributes.visual->green_mask != 0xFF00u || attributes.visual->blue_mask != 0xFFu) {
    return nullptr;  // the rows hold the window's pixels as the scaler writes them: 8 bits a channel
  }
  auto parts = std::make_unique<Parts>();
  parts->display = w->display;
  parts->window = w->window;
  parts->image = image;
  parts->x = x;
  parts->y = y;
  parts->width = width;
  parts->pitch = static_cast<size_t>(width) * 4;
  parts->segment.shmid = shmget(IPC_PRIVATE, parts->pitch * kScreenHeight, IPC_CREAT | 0600);
  if (parts->segment.shmid < 0) return nullptr;
  void* memory = shmat(parts->segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(parts->segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  parts->segment.shmaddr = static_cast<char*>(memory);
  parts->segment.readOnly = False;  // pixmaps are drawables: the server takes them writable only
  // A display on another machine cannot attach the memory; it says so by an error, which must
  // not end the program.
  XSync(parts->display, False);
  errors_seen = 0;
  XErrorHandler previous = XSetErrorHandler(CountError);
  XShmAttach(parts->display, &parts->segment);
  XSync(parts->display, False);
  // Marked for removal once the server holds it too: it goes when both sides have let go, even
  // if this process dies.
  shmctl(parts->segment.shmid, IPC_RMID, nullptr);
  parts->attached = errors_seen == 0;
  for (size_t s = 0; parts->attached && s < parts->rows.size(); ++s) {
    parts->rows[s] = XShmCreatePixmap(parts->display, parts->window, parts->segment.shmaddr + s * parts->pitch,
                                      &parts->segment, static_cast<unsigned>(width), 1, 24);
  }
  // A tile one row high lines up with every row, so its origin is set once, at the picture's
  // left edge.
  XGCValues values{};
  values.fill_style = FillTiled;
  values.ts_x_origin = x;
  values.ts_y_origin = 0;
  values.graphics_exposures = False;
  bool contexts = parts->attached;
  for (size_t s = 0; contexts && s < parts->fills.size(); ++s) {
    values.tile = parts->rows[s];
    parts->fills[s] = XCreateGC(parts->display, parts->window,
                                GCFillStyle | GCTile | GCTileStipXOrigin | GCTileStipYOrigin | GCGraphicsExposures,
                                &values);
    contexts = parts->fills[s] != nullptr;
  }
  XSync(parts->display, False);
  const bool made = parts->attached && contexts && errors_seen == 0;
  auto fill = std::unique_ptr<ServerRowFill>(new ServerRowFill(std::move(parts)));
  if (!made) fill.reset();  // what was made goes while the errors are still only counted
  XSetErrorHandler(previous);
  return fill;
}

ServerRowFill::ServerRowFill(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ServerRowFill::~ServerRowFill() {
  if (parts_->attached) {
    for (const Pixmap p : parts_->rows) {
      if (p != 0) XFreePixmap(parts_->display, p);
    }
    for (GC gc : parts_->fills) {
      if (gc != nullptr) XFreeGC(parts_->display, gc);
    }
    XShmDetach(parts_->display, &parts_->segment);
    XSync(parts_->display, False);
  }
  shmdt(parts_->segment.shmaddr);
}

uint32_t* ServerRowFill::RowOf(int source) {
  return reinterpret_cast<uint32_t*>(parts_->segment.shmaddr + static_cast<size_t>(source) * parts_->pitch);
}

void ServerRowFill::Repeat(int source, int first, int count) {
  Parts& p = *parts_;
  XFillRectangle(p.display, p.window, p.fills[static_cast<size_t>(source)], p.x, p.y + first,
                 static_cast<unsigned>(p.width), static_cast<unsigned>(count));
}

void ServerRowFill::Finish() {
  if (parts_->image != nullptr) {
    parts_->image->Sent();
  } else {
    XSync(parts_->display, False);
  }
}

std::unique_ptr<SharedWindowImage> SharedWindowImage::Make(SDL_Window* window) {
  const std::optional<X11Window> w = Find(window);
  if (!w) return nullptr;
  XSync(w->display, False);  // the window exists on the server before another connection names it
  const char* name = DisplayString(w->display);
  Display* display = name != nullptr ? XOpenDisplay(name) : nullptr;
  if (display == nullptr) return nullptr;
  auto parts = std::make_unique<Parts>();
  parts->display = display;
  parts->window = w->window;
  auto image = std::unique_ptr<SharedWindowImage>(new SharedWindowImage(std::move(parts)));
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return nullptr;
  errors_seen = 0;
  XErrorHandler previous = XSetErrorHandler(CountError);
  XWindowAttributes attributes;
  const bool known = XGetWindowAttributes(display, w->window, &attributes) != 0 && errors_seen == 0;
  XSetErrorHandler(previous);
  if (!known || attributes.depth != 24 || attributes.visual == nullptr || attributes.visual->red_mask != 0xFF0000u ||
      attributes.visual->green_mask != 0xFF00u || attributes.visual->blue_mask != 0xFFu) {
    return nullptr;  // the pixels as the scaler writes them: 8 bits a channel, in this order
  }
  image->parts_->visual = attributes.visual;
  image->parts_->gc = XCreateGC(display, w->window, 0, nullptr);
  if (image->parts_->gc == nullptr) return nullptr;
  XSetGraphicsExposures(display, image->parts_->gc, False);
  // The first pixels are made here, so that a display that cannot attach the memory (another
  // machine's) is found out before the window draws with this.
  WindowSize size;
  SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
  if (image->SurfaceFor(size) == nullptr) return nullptr;
  return image;
}

SharedWindowImage::SharedWindowImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

SharedWindowImage::~SharedWindowImage() {
  Release();
  if (parts_->gc != nullptr) XFreeGC(parts_->display, parts_->gc);
  XCloseDisplay(parts_->display);
}

void SharedWindowImage::Release() {
  Parts& p = *parts_;
  if (p.surface != nullptr) SDL_FreeSurface(p.surface);
  p.surface = nullptr;
  if (p.image != nullptr) {
    XSync(p.display, False);  // the server has done with the memory before it goes
    if (p.segment.shmaddr != nullptr) XShmDetach(p.display, &p.segment);
    XSync(p.display, False);
    XDestroyImage(p.image);  // the structure only: the pixels are the shared memory's
    p.image = nullptr;
  }
  if (p.segment.shmaddr != nullptr) shmdt(p.segment.shmaddr);
  p.segment = {};
  p.size = {};
  p.in_use = false;
}

SDL_Surface* SharedWindowImage::SurfaceFor(WindowSize size) {
  Parts& p = *parts_;
  if (p.surface != nullptr && size == p.size) return p.surface;
  Release();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  XImage* image = XShmCreateImage(p.display, p.visual, 24, ZPixmap, nullptr, &p.segment,
                                  static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
  if (image == nullptr) return nullptr;
  p.image = image;
  if (image->bits_per_pixel != 32 || image->bytes_per_line < size.width * 4) {
    Release();
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(size.height);
  p.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (p.segment.shmid < 0) {
    Release();
    return nullptr;
  }
  void* memory = shmat(p.segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(p.segment.shmid, IPC_RMID, nullptr);
    Release();
    return nullptr;
  }
  p.segment.shmaddr = static_cast<char*>(memory);
  p.segment.readOnly = True;  // the server only reads the pixels
  image->data = p.segment.shmaddr;
  XSync(p.display, False);
  errors_seen = 0;
  XErrorHandler previous = XSetErrorHandler(CountError);
  XShmAttach(p.display, &p.segment);
  XSync(p.display, False);
  XSetErrorHandler(previous);
  // Marked for removal once the server holds it too: it goes when both sides have let go, even
  // if this process dies.
  shmctl(p.segment.shmid, IPC_RMID, nullptr);
  if (errors_seen != 0) {
    p.segment.shmaddr = nullptr;  // not attached: only this side lets go
    shmdt(memory);
    Release();
    return nullptr;
  }
  p.surface = SDL_CreateRGBSurfaceWithFormatFrom(memory, size.width, size.height, 32, image->bytes_per_line,
                                                 SDL_PIXELFORMAT_RGB888);
  if (p.surface == nullptr) {
    Release();
    return nullptr;
  }
  p.size = size;
  return p.surface;
}

void SharedWindowImage::BeforeWriting() {
  Parts& p = *parts_;
  if (!p.in_use) return;
  p.in_use = false;
  // Whatever has arrived, read without waiting: most often the last put's completion event,
  // which tells the server's progress. Nothing else is asked for on this connection.
  XEvent event;
  XEventsQueued(p.display, QueuedAfterReading);
  while (XEventsQueued(p.display, QueuedAlready) > 0) XNextEvent(p.display, &event);
  if (LastKnownRequestProcessed(p.display) >= p.last_sent) return;
  XSync(p.display, False);
  while (XEventsQueued(p.display, QueuedAlready) > 0) XNextEvent(p.display, &event);
}

bool SharedWindowImage::Show(const SDL_Rect* rects, int count) {
  Parts& p = *parts_;
  if (p.image == nullptr) return false;
  const SDL_Rect whole{0, 0, p.size.width, p.size.height};
  if (count == 0) {
    rects = &whole;
    count = 1;
  }
  bool sent = false;
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_IntersectRect(&rects[i], &whole, &r) != SDL_TRUE) continue;
    // Only the last put asks for a completion event: the server does a connection's requests
    // in order, so it tells of every put before it too.
    XShmPutImage(p.display, p.window, p.gc, p.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == count - 1 ? True : False);
    sent = true;
  }
  if (!sent) return true;
  Sent();
  return true;
}

void SharedWindowImage::Sent() {
  Parts& p = *parts_;
  p.last_sent = NextRequest(p.display) - 1;
  p.in_use = true;
  XFlush(p.display);
}

#else

std::optional<WindowSize> DisplayedSize(SDL_Window*) { return std::nullopt; }
std::optional<bool> HasWindowManager(SDL_Window*) { return std::nullopt; }

struct ServerRowFill::Parts {};
std::unique_ptr<ServerRowFill> ServerRowFill::Make(SDL_Window*, int, int, int, SharedWindowImage*) { return nullptr; }
ServerRowFill::ServerRowFill(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ServerRowFill::~ServerRowFill() = default;
uint32_t* ServerRowFill::RowOf(int) { return nullptr; }
void ServerRowFill::Repeat(int, int, int) {}
void ServerRowFill::Finish() {}

struct SharedWindowImage::Parts {};
std::unique_ptr<SharedWindowImage> SharedWindowImage::Make(SDL_Window*) { return nullptr; }
SharedWindowImage::SharedWindowImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SharedWindowImage::~SharedWindowImage() = default;
void SharedWindowImage::Release() {}
SDL_Surface* SharedWindowImage::SurfaceFor(WindowSize) { return nullptr; }
void SharedWindowImage::BeforeWriting() {}
bool SharedWindowImage::Show(const SDL_Rect*, int) { return false; }
void SharedWindowImage::Sent() {}

#endif

}  // namespace voxflight::window
