// Tests of the layers drawn over the picture: which layers a moment has, in which colours and
// order, and when they count as changed, which tells a host to draw the picture under them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/picture_overlay.h"
#include "frontends/common/shot_overlay.h"

namespace voxflight {
namespace {

constexpr PixelRect kArea{0, 0, 960, 720};

Screen::Palette GamePalette() {
  Screen::Palette p{};
  p[254] = {63, 63, 0};  // the beams' yellow
  p[255] = {63, 0, 0};   // the targets' red
  return p;
}

std::vector<PixelRect> Rects(const OverlayLayer& layer) { return {layer.rects.begin(), layer.rects.end()}; }

CornerLines Corner(const std::string& text) {
  CornerLines lines;
  lines.Add(text);
  return lines;
}

TEST(PictureOverlayTest, EachMomentHasItsLayersInOrder) {
  std::vector<PixelRect> beams;
  BeamRows(kArea, beams);
  const CrosshairBars bars = CrosshairFor(kArea);
  CornerPicture corner;
  DrawCorner(Corner("paused"), kArea, corner);
  const std::vector<PixelRect> dark(bars.dark.begin(), bars.dark.end());
  const std::vector<PixelRect> light(bars.light.begin(), bars.light.end());
  struct Want {
    std::vector<PixelRect> rects;
    int red, green, blue, alpha;
  };
  const struct Case {
    const char* name;
    OverlayScene scene;
    std::vector<Want> layers;
  } cases[] = {
      {"nothing", {}, {}},
      {"the shot", {255, false, {}}, {{beams, 255, 255, 0, 255}}},
      {"fading", {100, false, {}}, {{beams, 255, 255, 0, 100}}},
      {"a hit", {200, true, {}}, {{beams, 255, 255, 0, 200}, {dark, 0, 0, 0, 255}, {light, 255, 0, 0, 255}}},
      {"the flash outlasts the beams", {0, true, {}}, {{dark, 0, 0, 0, 255}, {light, 255, 0, 0, 255}}},
      {"the corner", {0, false, Corner("paused")}, {{{corner.box}, 0, 0, 0, 255}, {corner.lit, 255, 255, 255, 255}}},
  };
  for (const Case& c : cases) {
    PictureOverlay overlay;
    overlay.SetArea(kArea);
    overlay.Compose(c.scene, GamePalette());
    ASSERT_EQ(overlay.layers().size(), c.layers.size()) << c.name;
    EXPECT_EQ(overlay.empty(), c.layers.empty()) << c.name;
    for (size_t i = 0; i < c.layers.size(); ++i) {
      const OverlayLayer& got = overlay.layers()[i];
      const Want& want = c.layers[i];
      EXPECT_EQ(Rects(got), want.rects) << c.name << " layer " << i;
      EXPECT_EQ((std::vector<int>{got.red, got.green, got.blue, got.alpha}),
                (std::vector<int>{want.red, want.green, want.blue, want.alpha}))
          << c.name << " layer " << i;
    }
    EXPECT_EQ(overlay.translucent(), c.scene.beam_alpha > 0 && c.scene.beam_alpha < 255) << c.name;
  }
}

// A host draws the picture again under the overlay whenever Compose says it changed: a change it
// missed would leave old beams or text on the screen.
TEST(PictureOverlayTest, ChangesAreSaidOnceAndOnlyThen) {
  const Screen::Palette palette = GamePalette();
  PictureOverlay overlay;
  overlay.SetArea(kArea);
  const struct Step {
    const char* name;
    OverlayScene scene;
    PixelRect area;
    bool changed;
  } steps[] = {
      {"the first", {}, kArea, true},
      {"the same nothing", {}, kArea, false},
      {"a shot", {255, false, {}}, kArea, true},
      {"still the shot", {255, false, {}}, kArea, false},
      {"fading", {128, false, {}}, kArea, true},
      {"gone", {0, false, {}}, kArea, true},
      {"paused", {0, false, Corner("paused")}, kArea, true},
      {"paused still", {0, false, Corner("paused")}, kArea, false},
      {"another text", {0, false, Corner("hits: 1")}, kArea, true},
      {"a new layout", {0, false, Corner("hits: 1")}, {0, 0, 1280, 960}, true},
      {"that layout again", {0, false, Corner("hits: 1")}, {0, 0, 1280, 960}, false},
      {"a palette's colours only", {0, true, {}}, {0, 0, 1280, 960}, true},
  };
  for (const Step& s : steps) {
    overlay.SetArea(s.area);
    EXPECT_EQ(overlay.Compose(s.scene, palette), s.changed) << s.name;
  }
  // The same scene in another palette: the flash takes the targets' new colour.
  Screen::Palette other = palette;
  other[255] = {0, 63, 0};
  EXPECT_TRUE(overlay.Compose({0, true, {}}, other));
  EXPECT_EQ(overlay.layers()[1].green, 255);
}

}  // namespace
}  // namespace voxflight
