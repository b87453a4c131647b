// Which way of drawing the window takes: the order drawers are tried in and what passes one over.
#include <gtest/gtest.h>

#include <optional>

#include "frontends/window/video/present_choice.h"

namespace voxflight::window {
namespace {

// The drawer a path ends with when each drawer, made, turns out as `made` says (none: SDL
// cannot make it).
struct Outcome {
  // What the hardware request yields, which need not be hardware: some cases put kSoftwareGl or
  // kSdlSoftware here.
  std::optional<DrawerTraits> hardware;
  std::optional<DrawerTraits> pixels;
  std::optional<DrawerTraits> software;
  std::optional<DrawerTraits> any;
};

// Walks DrawerChoices in order and returns the first drawer that was made and that Accepts passes
// for that choice. With kAuto, no named driver and {kSoftwareGl, kOddPixels, kSdlSoftware,
// kSdlSoftware}, the hardware and pixel choices are passed over and kSoftwareRenderer is returned.
std::optional<Drawer> Chosen(PresentPath path, bool driver_chosen, const Outcome& made) {
  for (const DrawerChoice& choice : DrawerChoices(path, driver_chosen)) {
    // Each drawer that DrawerChoices can return needs a case in the switch, because the pointer is
    // dereferenced right after it.
    const std::optional<DrawerTraits>* traits = nullptr;
    switch (choice.drawer) {
      case Drawer::kHardwareRenderer: traits = &made.hardware; break;
      case Drawer::kWindowPixels: traits = &made.pixels; break;
      case Drawer::kSoftwareRenderer: traits = &made.software; break;
      case Drawer::kAnyRenderer: traits = &made.any; break;
    }
    // The has_value test must come first: reading an empty optional through **traits is undefined.
    if (traits->has_value() && Accepts(choice, **traits)) return choice.drawer;
  }
  // Also reached when drawers were made but none was listed and accepted, as with a named driver
  // that yields no renderer while good pixels exist.
  return std::nullopt;
}

// The first flag is set for both software renderers, the second for OpenGL in software alone, and
// the third is cleared just for pixels the scaler cannot write.
constexpr DrawerTraits kGpu{false, false, true};
constexpr DrawerTraits kSoftwareGl{true, true, true};
constexpr DrawerTraits kSdlSoftware{true, false, true};
constexpr DrawerTraits kGoodPixels{false, false, true};
// Differs from kGoodPixels in the last flag alone, so a changed result comes from that flag.
constexpr DrawerTraits kOddPixels{false, false, false};

struct ChoiceCase {
  const char* note;
  PresentPath path;
  // Changes the result for equal outcomes: {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}
  // under kAuto gives the pixels when false and the hardware renderer when true.
  bool driver_chosen;
  // Filled by position: hardware, pixels, software, any. Empty braces leave all four unmade.
  Outcome made;
  std::optional<Drawer> expected;
};

TEST(PresentChoiceTest, DrawerFallbackOrder) {
  // Acceptance depends on the choice as well as the traits: in the last row kSoftwareGl is refused
  // as the hardware renderer, then taken as kAnyRenderer.
  const ChoiceCase cases[] = {
      {"graphics hardware", PresentPath::kAuto, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu},
       Drawer::kHardwareRenderer},
      {"OpenGL in software: the window's pixels", PresentPath::kAuto, false,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kWindowPixels},
      {"the hardware request gives SDL's software renderer: the pixels are cheaper", PresentPath::kAuto, false,
       {kSdlSoftware, kGoodPixels, kSdlSoftware, kSdlSoftware}, Drawer::kWindowPixels},
      {"no hardware renderer at all", PresentPath::kAuto, false, {std::nullopt, kGoodPixels, kSdlSoftware, std::nullopt},
       Drawer::kWindowPixels},
      {"pixels the scaler cannot write", PresentPath::kAuto, false, {kSoftwareGl, kOddPixels, kSdlSoftware, kSdlSoftware},
       Drawer::kSoftwareRenderer},
      {"nothing but some renderer", PresentPath::kAuto, false, {std::nullopt, std::nullopt, std::nullopt, kSoftwareGl},
       Drawer::kAnyRenderer},
      {"nothing at all", PresentPath::kAuto, false, {}, std::nullopt},
      {"a named driver is a renderer as it comes", PresentPath::kAuto, true,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kHardwareRenderer},
      {"a named driver without acceleration", PresentPath::kAuto, true, {std::nullopt, kGoodPixels, kSdlSoftware, kSdlSoftware},
       Drawer::kAnyRenderer},
      {"a named driver never falls back to the pixels", PresentPath::kAuto, true,
       {std::nullopt, kGoodPixels, kSdlSoftware, std::nullopt}, std::nullopt},
      {"surface asked", PresentPath::kSurface, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu}, Drawer::kWindowPixels},
      {"surface asked, pixels unusable", PresentPath::kSurface, false, {kGpu, kOddPixels, kSdlSoftware, kGpu},
       Drawer::kSoftwareRenderer},
      {"renderer asked: hardware", PresentPath::kRenderer, false, {kGpu, kGoodPixels, kSdlSoftware, kGpu},
       Drawer::kHardwareRenderer},
      {"renderer asked: OpenGL in software traded for SDL's", PresentPath::kRenderer, false,
       {kSoftwareGl, kGoodPixels, kSdlSoftware, kSoftwareGl}, Drawer::kSoftwareRenderer},
      {"renderer asked: SDL's software from the hardware request", PresentPath::kRenderer, false,
       {std::nullopt, kGoodPixels, std::nullopt, kSdlSoftware}, Drawer::kAnyRenderer},
      {"renderer asked: only OpenGL in software, taken last", PresentPath::kRenderer, false,
       {kSoftwareGl, kGoodPixels, std::nullopt, kSoftwareGl}, Drawer::kAnyRenderer},
  };
  for (const ChoiceCase& c : cases) {
    // Two empty optionals compare equal, so a row expecting no drawer needs no special handling.
    EXPECT_EQ(Chosen(c.path, c.driver_chosen, c.made), c.expected) << c.note;
  }
  // The renderer's path never asks for the window's pixels.
  for (const DrawerChoice& choice : DrawerChoices(PresentPath::kRenderer, false)) {
    // Checks the list itself, since a pixels choice that was refused or came after the winner
    // would not show in the table above.
    EXPECT_NE(choice.drawer, Drawer::kWindowPixels);
  }
}

}  // namespace
}  // namespace voxflight::window
