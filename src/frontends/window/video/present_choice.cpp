// The order in which the ways of drawing are tried.
#include "frontends/window/video/present_choice.h"

namespace voxflight::window {

std::vector<DrawerChoice> DrawerChoices(PresentPath path, bool driver_chosen) {
  // A renderer named by the user is taken as it comes; without one, an OpenGL that the
  // processor draws is traded for SDL's software renderer.
  const std::vector<DrawerChoice> renderers =
      driver_chosen ? std::vector<DrawerChoice>{{Drawer::kHardwareRenderer}, {Drawer::kAnyRenderer}}
                    : std::vector<DrawerChoice>{{Drawer::kHardwareRenderer, false, true},
                                                {Drawer::kAnyRenderer, false, true},
                                                {Drawer::kSoftwareRenderer},
                                                {Drawer::kAnyRenderer}};
  const std::vector<DrawerChoice> software = {{Drawer::kSoftwareRenderer}, {Drawer::kAnyRenderer}};
  if (path == PresentPath::kAuto && driver_chosen) path = PresentPath::kRenderer;
  std::vector<DrawerChoice> choices;
  switch (path) {
    case PresentPath::kAuto:
      // Graphics hardware, else the window's pixels, else whatever draws.
      choices = {{Drawer::kHardwareRenderer, true, true}, {Drawer::kWindowPixels}};
      choices.insert(choices.end(), software.begin(), software.end());
      break;
    case PresentPath::kSurface:
      choices = {{Drawer::kWindowPixels}};
      choices.insert(choices.end(), software.begin(), software.end());
      break;
    case PresentPath::kRenderer:
      choices = renderers;
      break;
  }
  return choices;
}

bool Accepts(const DrawerChoice& choice, const DrawerTraits& traits) {
  if (choice.drawer == Drawer::kWindowPixels) return traits.usable_pixels;
  if (choice.refuse_software && traits.software) return false;
  if (choice.refuse_software_gl && traits.software_gl) return false;
  return true;
}

}  // namespace voxflight::window
