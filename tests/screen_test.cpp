// Tests of the display: circle outline, lines, boxes, clipping, palette writes, mode switch and the text grid.
#include "screen_cells.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/font.h"

namespace voxflight {
namespace {

using Framebuffer = Screen::Framebuffer;

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
size_t Offset(int x, int y) { return static_cast<size_t>(y * kScreenWidth + x); }

// A background in which every pixel differs from its row neighbours, so any stray write shows;
// it never uses colour 255, which the drawing tests paint with.
void PaintPattern(Screen& screen) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen.SetPixel(x, y, 1 + (x + 3 * y) % 250);
  }
}

int CountColour(const Screen& screen, int colour) {
  return static_cast<int>(std::count(screen.framebuffer().begin(), screen.framebuffer().end(), colour));
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetGraphicsMode(); }
  // Screen is 64 KB; keep it off the stack.
  std::unique_ptr<Screen> owner = std::make_unique<Screen>();
  Screen& screen = *owner;
};

// --- Circle outline ---

TEST_F(ScreenTest, CircleOfRadiusZeroSetsTheCentreOnly) {
  screen.DrawCircle(100, 50, 0, 9);
  EXPECT_EQ(screen.ReadPixel(100, 50), 9);
  EXPECT_EQ(CountColour(screen, 9), 1);
}

TEST_F(ScreenTest, CircleOfRadiusOneIsFourPointsAroundAnEmptyCentre) {
  screen.DrawCircle(100, 50, 1, 9);
  EXPECT_EQ(screen.ReadPixel(101, 50), 9);
  EXPECT_EQ(screen.ReadPixel(99, 50), 9);
  EXPECT_EQ(screen.ReadPixel(100, 51), 9);
  EXPECT_EQ(screen.ReadPixel(100, 49), 9);
  EXPECT_EQ(screen.ReadPixel(100, 50), 0);
  EXPECT_EQ(CountColour(screen, 9), 4);
}

TEST_F(ScreenTest, CircleOfRadius63Reaches63ColumnsAnd52RowsAndIsNotFilled) {
  constexpr int kX = 160;
  constexpr int kY = 100;
  screen.DrawCircle(kX, kY, 63, 9);

  int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.ReadPixel(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, kX - 63);
  EXPECT_EQ(right, kX + 63);
  EXPECT_EQ(top, kY - 52);
  EXPECT_EQ(bottom, kY + 52);

  EXPECT_EQ(screen.ReadPixel(kX + 63, kY), 9);
  EXPECT_EQ(screen.ReadPixel(kX - 63, kY), 9);
  EXPECT_EQ(screen.ReadPixel(kX, kY + 52), 9);
  EXPECT_EQ(screen.ReadPixel(kX, kY - 52), 9);

  // An outline: the centre row and the centre column each meet it at their two ends only.
  int on_centre_row = 0;
  for (int x = 0; x < kScreenWidth; ++x) on_centre_row += screen.ReadPixel(x, kY) != 0 ? 1 : 0;
  int on_centre_column = 0;
  for (int y = 0; y < kScreenHeight; ++y) on_centre_column += screen.ReadPixel(kX, y) != 0 ? 1 : 0;
  EXPECT_EQ(on_centre_row, 2);
  EXPECT_EQ(on_centre_column, 2);
  EXPECT_EQ(screen.ReadPixel(kX, kY), 0);
  EXPECT_EQ(screen.ReadPixel(kX + 30, kY - 20), 0);
}

// Where a circle's pixels lie, as offsets from its centre, with the radius r: the outline hugs
// the ellipse of half-width r and half-height r * 213 / 256 (pixels here are taller than wide).
struct Outline {
  std::vector<std::pair<int, int>> offsets;
  bool Has(int u, int v) const { return std::find(offsets.begin(), offsets.end(), std::pair{u, v}) != offsets.end(); }
};

Outline OutlineOf(const Screen& screen, int x, int y) {
  Outline o;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      if (screen.ReadPixel(px, py) == 255) o.offsets.emplace_back(px - x, py - y);
    }
  }
  return o;
}

// Small circles pixel for pixel, the quarter with u, v >= 0 worked out by hand: in each octant
// the far coordinate is the whole number nearest sqrt(r * r - near * near), and a row v is
// that value times 213 / 256, rounded.
TEST(CircleOutlineTest, SmallCirclesPixelForPixel) {
  struct Case {
    int r;
    std::vector<std::pair<int, int>> quarter;
  };
  const Case cases[] = {
      {0, {{0, 0}}},
      {1, {{1, 0}, {0, 1}}},
      {2, {{2, 0}, {2, 1}, {1, 2}, {0, 2}}},
      {5, {{5, 0}, {5, 1}, {5, 2}, {4, 2}, {3, 3}, {2, 4}, {1, 4}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.r);
    auto screen = std::make_unique<Screen>();
    screen->SetGraphicsMode();
    screen->DrawCircle(160, 100, c.r, 255);
    const Outline drawn = OutlineOf(*screen, 160, 100);
    std::vector<std::pair<int, int>> expected;
    for (const auto& [u, v] : c.quarter) {
      for (const int su : {1, -1}) {
        for (const int sv : {1, -1}) {
          if (std::find(expected.begin(), expected.end(), std::pair{su * u, sv * v}) == expected.end()) {
            expected.emplace_back(su * u, sv * v);
          }
        }
      }
    }
    std::vector<std::pair<int, int>> got = drawn.offsets;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

// The outline by its closed form: in the first octant (a <= b), the far coordinate b of each
// near one a is the whole number nearest sqrt(r * r - a * a); the octant is mirrored to the
// other seven, rows scaled by 213 / 256 and rounded. Sorted offsets from the centre.
std::vector<std::pair<int, int>> NearestOutline(int r) {
  const auto scaled = [](int v) { return (213 * v + 128) / 256; };
  std::vector<std::pair<int, int>> points;
  for (int a = 0; a <= r; ++a) {
    const int b = static_cast<int>(std::lround(std::sqrt(static_cast<double>(r) * r - static_cast<double>(a) * a)));
    if (a > b) break;
    for (const int su : {1, -1}) {
      for (const int sv : {1, -1}) {
        points.emplace_back(su * a, sv * scaled(b));
        points.emplace_back(su * b, sv * scaled(a));
      }
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

TEST(CircleOutlineTest, EveryRadiusIsTheNearestWholePointsToTheEllipse) {
  auto screen = std::make_unique<Screen>();
  for (int r = 0; r <= 100; ++r) {
    SCOPED_TRACE(::testing::Message() << "radius " << r);
    screen->SetGraphicsMode();
    screen->DrawCircle(160, 100, r, 255);
    std::vector<std::pair<int, int>> got = OutlineOf(*screen, 160, 100).offsets;
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, NearestOutline(r));
  }
}

// A number in a case's name, which takes letters, digits and underscores only: m5 for -5.
std::string NameOf(int v) {
  std::string name = std::to_string(v);
  if (v < 0) name[0] = 'm';
  return name;
}
// Two points, as a case's name and as its printed value.
std::string PointsName(int x1, int y1, int x2, int y2) {
  return NameOf(x1) + "_" + NameOf(y1) + "_to_" + NameOf(x2) + "_" + NameOf(y2);
}
void PrintPoints(int x1, int y1, int x2, int y2, std::ostream* os) {
  *os << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
}

struct CircleCase {
  int x;
  int y;
  int r;
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << "centre (" << c.x << ", " << c.y << ") radius " << c.r; }
std::string CircleName(const ::testing::TestParamInfo<CircleCase>& info) {
  return NameOf(info.param.x) + "_" + NameOf(info.param.y) + "_r" + NameOf(info.param.r);
}

class CircleClippingTest : public ::testing::TestWithParam<CircleCase> {};

// A circle reaching past an edge draws exactly the part of its outline that falls on the
// screen, over a patterned background nothing else of which changes.
TEST_P(CircleClippingTest, DrawsOnlyTheVisibleOutline) {
  const CircleCase c = GetParam();
  auto screen = std::make_unique<Screen>();
  screen->SetGraphicsMode();
  PaintPattern(*screen);
  auto expected = std::make_unique<Framebuffer>(screen->framebuffer());
  for (const auto& [u, v] : NearestOutline(c.r)) {
    if (OnScreen(c.x + u, c.y + v)) (*expected)[Offset(c.x + u, c.y + v)] = 255;
  }
  screen->DrawCircle(c.x, c.y, c.r, 255);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(screen->ReadPixel(x, y), (*expected)[Offset(x, y)]) << "pixel (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, CircleClippingTest,
                         ::testing::Values(CircleCase{0, 0, 10}, CircleCase{319, 199, 20}, CircleCase{319, 100, 7},
                                           CircleCase{0, 100, 7}, CircleCase{160, 0, 9}, CircleCase{160, 199, 9},
                                           CircleCase{-5, 100, 10}, CircleCase{325, 50, 10},
                                           CircleCase{100, -3, 6}, CircleCase{100, 203, 6},
                                           CircleCase{-128, -128, 9}, CircleCase{64, 65, 63},
                                           CircleCase{65, 65, 63}, CircleCase{160, 100, 200}),
                         CircleName);

// --- Lines ---

struct LineCase {
  int x1;
  int y1;
  int x2;
  int y2;
};
void PrintTo(const LineCase& c, std::ostream* os) { PrintPoints(c.x1, c.y1, c.x2, c.y2, os); }
std::string LineName(const ::testing::TestParamInfo<LineCase>& info) {
  const LineCase& c = info.param;
  return PointsName(c.x1, c.y1, c.x2, c.y2);
}

class LineTest : public ::testing::TestWithParam<LineCase> {};

// The pixels between the end points are the implementation's choice; what binds is that both
// end points are drawn, the line has no gaps along its longer axis, and nothing strays outside
// its bounding box.
TEST_P(LineTest, HasBothEndPointsAndStaysInItsBox) {
  const LineCase c = GetParam();
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "drawn from the second point" : "drawn from the first point");
    auto screen = std::make_unique<Screen>();
    screen->SetGraphicsMode();
    PaintPattern(*screen);
    const auto before = std::make_unique<Framebuffer>(screen->framebuffer());
    if (reversed) {
      screen->DrawLine(c.x2, c.y2, c.x1, c.y1, 255);
    } else {
      screen->DrawLine(c.x1, c.y1, c.x2, c.y2, 255);
    }

    if (OnScreen(c.x1, c.y1)) {

      EXPECT_EQ(screen->ReadPixel(c.x1, c.y1), 255);

    }
    if (OnScreen(c.x2, c.y2)) {
      EXPECT_EQ(screen->ReadPixel(c.x2, c.y2), 255);
    }

    const int xmin = std::min(c.x1, c.x2), xmax = std::max(c.x1, c.x2);
    const int ymin = std::min(c.y1, c.y2), ymax = std::max(c.y1, c.y2);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (x >= xmin && x <= xmax && y >= ymin && y <= ymax) continue;
        ASSERT_EQ(screen->ReadPixel(x, y), (*before)[Offset(x, y)]) << "stray pixel (" << x << ", " << y << ")";
      }
    }

    const bool x_major = xmax - xmin >= ymax - ymin;
    for (int major = x_major ? xmin : ymin; major <= (x_major ? xmax : ymax); ++major) {
      bool lit = false;
      for (int minor = x_major ? ymin : xmin; minor <= (x_major ? ymax : xmax); ++minor) {
        const int x = x_major ? major : minor;
        const int y = x_major ? minor : major;
        if (!OnScreen(x, y)) {
          lit = true;  // a clipped part cannot be seen
          break;
        }
        lit = lit || screen->ReadPixel(x, y) == 255;
      }
      EXPECT_TRUE(lit) << "gap at " << (x_major ? "column " : "row ") << major;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllOctants, LineTest,
                         ::testing::Values(LineCase{160, 100, 210, 120}, LineCase{160, 100, 180, 150},
                                           LineCase{160, 100, 140, 150}, LineCase{160, 100, 110, 120},
                                           LineCase{160, 100, 110, 80}, LineCase{160, 100, 140, 50},
                                           LineCase{160, 100, 180, 50}, LineCase{160, 100, 210, 80},
                                           // axes, diagonals, a single point
                                           LineCase{160, 100, 210, 100}, LineCase{160, 100, 160, 40},
                                           LineCase{160, 100, 190, 130}, LineCase{160, 100, 130, 130},
                                           LineCase{77, 33, 77, 33},
                                           // along the screen's edges, and running off it
                                           LineCase{0, 0, 319, 199}, LineCase{0, 199, 319, 0},
                                           LineCase{-20, 50, 20, 60}, LineCase{300, 150, 340, 160},
                                           LineCase{150, -30, 170, 10}, LineCase{150, 190, 155, 230}),
                         LineName);

// --- Filled boxes ---

struct BoxCase {
  int x1;
  int y1;
  int x2;
  int y2;
};
void PrintTo(const BoxCase& c, std::ostream* os) { PrintPoints(c.x1, c.y1, c.x2, c.y2, os); }
std::string BoxName(const ::testing::TestParamInfo<BoxCase>& info) {
  const BoxCase& c = info.param;
  return PointsName(c.x1, c.y1, c.x2, c.y2);
}

class FillBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FillBoxTest, FillsCornersAndAllBetweenAndClips) {
  const BoxCase c = GetParam();
  auto screen = std::make_unique<Screen>();
  screen->SetGraphicsMode();
  PaintPattern(*screen);
  auto expected = std::make_unique<Framebuffer>(screen->framebuffer());
  for (int y = c.y1; y <= c.y2; ++y) {
    for (int x = c.x1; x <= c.x2; ++x) {
      if (OnScreen(x, y)) (*expected)[Offset(x, y)] = 255;
    }
  }

  screen->FillBox(c.x1, c.y1, c.x2, c.y2, 255);

  if (OnScreen(c.x1, c.y1)) {

    EXPECT_EQ(screen->ReadPixel(c.x1, c.y1), 255);

  }
  if (OnScreen(c.x2, c.y2)) {
    EXPECT_EQ(screen->ReadPixel(c.x2, c.y2), 255);
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(screen->ReadPixel(x, y), (*expected)[Offset(x, y)]) << "pixel (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, FillBoxTest,
                         ::testing::Values(BoxCase{10, 20, 30, 40}, BoxCase{5, 5, 5, 5}, BoxCase{0, 0, 127, 127},
                                           BoxCase{60, 60, 70, 70}, BoxCase{3, 20, 94, 110},
                                           BoxCase{0, 0, 319, 199}, BoxCase{-5, -5, 3, 2},
                                           BoxCase{315, 195, 330, 210}, BoxCase{-10, 100, 400, 101},
                                           BoxCase{320, 0, 400, 10}, BoxCase{-10, -10, -1, -1},
                                           BoxCase{0, 200, 319, 250}),
                         BoxName);

// --- Clipping of every operation ---

struct OffScreenCase {
  const char* name;
  std::function<void(Screen&)> draw;
};

// Off-screen points are skipped: in particular a point just past the right edge must not land
// at the start of the next row, nor one just before the left edge at the end of the row above.
TEST(ScreenClipTest, OffScreenDrawingChangesNothing) {
  const std::vector<OffScreenCase> cases = {
      {"pixel left", [](Screen& s) { s.SetPixel(-1, 5, 255); }},
      {"pixel right", [](Screen& s) { s.SetPixel(320, 5, 255); }},
      {"pixel above", [](Screen& s) { s.SetPixel(5, -1, 255); }},
      {"pixel below", [](Screen& s) { s.SetPixel(5, 200, 255); }},
      {"pixel past the last", [](Screen& s) { s.SetPixel(320, 199, 255); }},
      {"pixel far away", [](Screen& s) { s.SetPixel(-100000, 100000, 255); }},
      {"line left", [](Screen& s) { s.DrawLine(-50, 10, -1, 190, 255); }},
      {"line right", [](Screen& s) { s.DrawLine(320, 0, 400, 199, 255); }},
      {"line above", [](Screen& s) { s.DrawLine(0, -1, 319, -40, 255); }},
      {"line below", [](Screen& s) { s.DrawLine(0, 200, 319, 260, 255); }},
      {"box left", [](Screen& s) { s.FillBox(-20, 0, -1, 199, 255); }},
      {"box right", [](Screen& s) { s.FillBox(320, 0, 330, 199, 255); }},
      {"box above", [](Screen& s) { s.FillBox(0, -20, 319, -1, 255); }},
      {"box below", [](Screen& s) { s.FillBox(0, 200, 319, 220, 255); }},
      {"circle left", [](Screen& s) { s.DrawCircle(-30, 100, 20, 255); }},
      {"circle right", [](Screen& s) { s.DrawCircle(350, 100, 20, 255); }},
      {"circle above", [](Screen& s) { s.DrawCircle(160, -30, 20, 255); }},
      {"circle below", [](Screen& s) { s.DrawCircle(160, 230, 20, 255); }},
  };
  for (const OffScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_unique<Screen>();
    screen->SetGraphicsMode();
    PaintPattern(*screen);
    const auto before = std::make_unique<Framebuffer>(screen->framebuffer());
    c.draw(*screen);
    EXPECT_TRUE(screen->framebuffer() == *before);
  }
}

TEST_F(ScreenTest, ReadPixelIsMinusOneOffEachEdge) {
  screen.FillBox(0, 0, 319, 199, 42);
  const std::array<std::pair<int, int>, 8> outside = {
      {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-1, 199}, {320, 199}, {319, -1}, {319, 200}}};
  for (const auto& [x, y] : outside) EXPECT_EQ(screen.ReadPixel(x, y), -1) << "(" << x << ", " << y << ")";
  screen.SetPixel(0, 0, 1);
  screen.SetPixel(319, 0, 2);
  screen.SetPixel(0, 199, 3);
  screen.SetPixel(319, 199, 255);
  EXPECT_EQ(screen.ReadPixel(0, 0), 1);
  EXPECT_EQ(screen.ReadPixel(319, 0), 2);
  EXPECT_EQ(screen.ReadPixel(0, 199), 3);
  EXPECT_EQ(screen.ReadPixel(319, 199), 255);
}

// The caster and the presenters address the framebuffer directly: pixel (x, y) is byte y * 320 + x.
TEST_F(ScreenTest, PixelsLieAtRowTimes320PlusColumn) {
  screen.SetPixel(11, 7, 99);
  screen.SetPixel(319, 199, 98);
  EXPECT_EQ(screen.framebuffer()[7 * 320 + 11], 99);
  EXPECT_EQ(screen.framebuffer()[63999], 98);
  EXPECT_EQ(CountColour(screen, 99) + CountColour(screen, 98), 2);
}

// --- Palette ---

TEST_F(ScreenTest, SetPaletteUnpacksRedGreenBlueFromTheLowBytes) {
  const Screen::Palette before = screen.palette();
  screen.SetPalette(7, 10u + 256u * 20u + 65536u * 30u);
  screen.SetPalette(200, 63u);
  screen.SetPalette(201, 63u << 16);
  EXPECT_EQ(screen.palette()[7], (PaletteEntry{10, 20, 30}));
  EXPECT_EQ(screen.palette()[200], (PaletteEntry{63, 0, 0}));
  EXPECT_EQ(screen.palette()[201], (PaletteEntry{0, 0, 63}));
  for (size_t i = 0; i < before.size(); ++i) {
    if (i != 7 && i != 200 && i != 201) {
      EXPECT_EQ(screen.palette()[i], before[i]) << "entry " << i;
    }
  }
}

TEST_F(ScreenTest, SetDacEntriesAdvancesAfterEachBlue) {
  const Screen::Palette before = screen.palette();
  const std::array<uint8_t, 9> components = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  screen.SetDacEntries(5, components);
  EXPECT_EQ(screen.palette()[5], (PaletteEntry{1, 2, 3}));
  EXPECT_EQ(screen.palette()[6], (PaletteEntry{4, 5, 6}));
  EXPECT_EQ(screen.palette()[7], (PaletteEntry{7, 8, 9}));
  EXPECT_EQ(screen.palette()[4], before[4]);
  EXPECT_EQ(screen.palette()[8], before[8]);

  // All 256 entries in one sequential write, as the start-up black-out does.
  const std::array<uint8_t, 256 * 3> black{};
  screen.SetDacEntries(0, black);
  for (const PaletteEntry& e : screen.palette()) EXPECT_EQ(e, PaletteEntry{});
}

// --- Mode switch ---

TEST_F(ScreenTest, SetGraphicsModeClearsAndResetsCursorAndTextColour) {
  screen.FillBox(0, 0, 319, 199, 77);
  screen.SetTextColour(3);
  screen.PrintAt(10, 20, "x");
  std::array<uint8_t, 256 * 3> grey{};
  grey.fill(33);
  screen.SetDacEntries(0, grey);

  screen.SetGraphicsMode();

  EXPECT_EQ(CountColour(screen, 0), kFramebufferSize);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.text_colour(), 15);
  // The mode brings its own colours back in every entry, whatever was written before: text in
  // the default colour shows white on black, and no entry keeps the grey.
  EXPECT_EQ(screen.palette()[0], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(screen.palette()[15], (PaletteEntry{63, 63, 63}));
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    EXPECT_NE(screen.palette()[i], (PaletteEntry{33, 33, 33})) << "entry " << i;
  }
  Screen fresh;
  fresh.SetGraphicsMode();
  EXPECT_TRUE(screen.palette() == fresh.palette());
}

TEST_F(ScreenTest, ClearScreenZeroesEveryPixelAndHomesTheCursor) {
  screen.FillBox(0, 0, 319, 199, 77);
  screen.PrintAt(10, 20, "x");
  screen.ClearScreen();
  EXPECT_EQ(CountColour(screen, 0), kFramebufferSize);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// --- Text ---


// Whether every pixel of the cell still holds the fill colour.
::testing::AssertionResult CellUntouched(const Screen& screen, int row, int column, int fill) {
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (screen.ReadPixel(x, y) != fill) {
        return ::testing::AssertionFailure() << "cell (" << row << ", " << column << ") changed at (" << x
                                             << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ScreenTest, EachCharacterPaintsItsWholeCell) {
  screen.FillBox(0, 0, 319, 199, 77);
  screen.SetTextColour(12);
  screen.PrintAt(3, 5, "A g");

  EXPECT_TRUE(CellShows(screen, 3, 5, 'A', 12));
  EXPECT_TRUE(CellShows(screen, 3, 6, ' ', 12));  // a blank clears its cell to 0
  EXPECT_TRUE(CellShows(screen, 3, 7, 'g', 12));
  EXPECT_TRUE(CellUntouched(screen, 3, 4, 77));
  EXPECT_TRUE(CellUntouched(screen, 3, 8, 77));
  EXPECT_TRUE(CellUntouched(screen, 2, 5, 77));
  EXPECT_TRUE(CellUntouched(screen, 4, 5, 77));
  // PrintAt leaves no line break: the cursor waits after the text.
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_column(), 8);
}

TEST_F(ScreenTest, PrintAtRow24CoversPixelRows184To191) {
  screen.FillBox(0, 0, 319, 199, 77);
  screen.SetTextColour(255);
  screen.PrintAt(24, 1, "Target");
  const char* text = "Target";
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(CellShows(screen, 24, i + 1, text[i], 255));
  for (int x = 0; x < kScreenWidth; ++x) {
    EXPECT_EQ(screen.ReadPixel(x, 183), 77) << "column " << x;
    EXPECT_EQ(screen.ReadPixel(x, 192), 77) << "column " << x;
  }
  for (int y = 184; y <= 191; ++y) {
    EXPECT_EQ(screen.ReadPixel(47, y), 0) << "row " << y;   // right edge of the sixth cell is painted
    EXPECT_EQ(screen.ReadPixel(48, y), 77) << "row " << y;  // the seventh cell is not
  }
}

TEST_F(ScreenTest, PrintLineMovesToColumnOneOfTheNextRow) {
  screen.SetTextColour(15);
  screen.PrintAt(5, 10, "");
  screen.PrintLine("ab");
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.PrintLine("c");
  EXPECT_TRUE(CellShows(screen, 5, 10, 'a', 15));
  EXPECT_TRUE(CellShows(screen, 5, 11, 'b', 15));
  EXPECT_TRUE(CellShows(screen, 6, 1, 'c', 15));
  EXPECT_EQ(screen.cursor_row(), 7);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ScreenTest, PrintingPastColumn40WrapsToTheNextRow) {
  screen.SetTextColour(15);
  screen.PrintAt(7, 39, "ABC");
  EXPECT_TRUE(CellShows(screen, 7, 39, 'A', 15));
  EXPECT_TRUE(CellShows(screen, 7, 40, 'B', 15));
  EXPECT_TRUE(CellShows(screen, 8, 1, 'C', 15));
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 2);
}

TEST_F(ScreenTest, TextColourAppliesToLaterPrintingOnly) {
  screen.SetTextColour(255);
  screen.PrintAt(1, 1, "X");
  screen.SetTextColour(15);
  screen.PrintAt(1, 2, "X");
  EXPECT_TRUE(CellShows(screen, 1, 1, 'X', 255));
  EXPECT_TRUE(CellShows(screen, 1, 2, 'X', 15));
}

}  // namespace
}  // namespace voxflight
