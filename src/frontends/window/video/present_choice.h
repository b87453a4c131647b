// Which way of drawing the window takes: the order in which they are tried and what makes one
// be passed over. Plain decisions, no windowing library; the window's SDL shell carries them out.
#pragma once

#include <vector>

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

// One way of drawing, as SDL is asked for it.
enum class Drawer {
  kHardwareRenderer,  // a renderer with graphics hardware and render targets, if there is one
  kWindowPixels,      // the window's own pixels, filled by the processor
  kSoftwareRenderer,  // SDL's software renderer
  kAnyRenderer,       // whatever renderer SDL has
};

// What a drawer that was made turned out to be.
struct DrawerTraits {
  bool software = false;     // the processor draws (SDL's software renderer, or OpenGL without hardware)
  bool software_gl = false;  // of those, an OpenGL that the processor draws
  bool usable_pixels = true;  // the window's pixels: 8-bit channels in 32-bit pixels, which the scaler writes
};

struct DrawerChoice {
  Drawer drawer;
  // Passed over when it turns out to draw in software at all, or to be OpenGL in software,
  // which costs more than SDL's own software renderer.
  bool refuse_software = false;
  bool refuse_software_gl = false;
  friend bool operator==(const DrawerChoice&, const DrawerChoice&) = default;
};

// The drawers to try for `path`, in order; the first that is made and accepted is used.
// `driver_chosen`: SDL_RENDER_DRIVER names a renderer, which is then taken as it comes.
std::vector<DrawerChoice> DrawerChoices(PresentPath path, bool driver_chosen);

// Whether a drawer that was made is kept.
bool Accepts(const DrawerChoice& choice, const DrawerTraits& traits);

}  // namespace voxflight::window
