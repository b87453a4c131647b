// The fast ray-caster against the step-by-step reference, and the proof that its walk through
// cells and texels, its target spans and its rise arithmetic equal the divisions they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "render/cast_view.h"
#include "render/cell_walk.h"
#include "render/exact_reciprocal.h"
#include "render/ray_targets.h"
#include "render/view_profile.h"
#include "tables/palette.h"
#include "render_fixture.h"

namespace voxflight {
namespace {

using fixture::World4242;

namespace cw = cell_walk;

struct FrameCase {
  int mode = 1;
  int32_t x = 50000;
  int32_t y = 50000;
  int16_t heading = 0;
  int16_t vertical_offset = 1;
  std::array<Target, 3> targets{};
  int16_t seen_target = 0;
  uint32_t garbage_seed = 1;
};

std::string Describe(const FrameCase& c) {
  std::string s = "mode " + std::to_string(c.mode) + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                  ") heading " + std::to_string(c.heading) + " offset " + std::to_string(c.vertical_offset) +
                  " targets";
  for (const Target& t : c.targets) s += " (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
  return s;
}

struct Drawn {
  Screen::Framebuffer pixels{};
  int16_t seen_target = 0;
  std::array<TargetBox, kTargetSlots> boxes{};
};

using Caster = void (*)(const ViewProfile&, GameState&, const LookupTables&, World&, uint8_t*);

Drawn Draw(Caster cast, const FrameCase& c) {
  Game& game = World4242();
  GameState state = game.state;
  state.player_x = c.x;
  state.player_y = c.y;
  state.heading = c.heading;
  state.vertical_offset = c.vertical_offset;
  state.view_mode = static_cast<int16_t>(c.mode);
  state.seen_target = c.seen_target;
  for (size_t i = 0; i < c.targets.size(); ++i) game.world.targets.targets[i] = c.targets[i];
  game.world.targets.boxes = {};
  Drawn d;
  // Whatever was on the screen before: pixels the profile does not write must keep it.
  std::mt19937 garbage(c.garbage_seed);
  for (uint8_t& p : d.pixels) p = static_cast<uint8_t>(garbage());
  cast(*ProfileForMode(c.mode), state, game.tables, game.world, d.pixels.data());
  d.seen_target = state.seen_target;
  d.boxes = game.world.targets.boxes;
  return d;
}

// Draws the case with the reference and with the fast caster both ways (its strips' rows with
// AVX2 where the processor has it, and without); returns the fast one's frame for further checks.
Drawn ExpectSameFrame(const FrameCase& c) {
  const Drawn reference = Draw(&CastViewReference, c);
  const Drawn fast = Draw(&CastView, c);
  if (Draw(&CastViewWithoutAvx2, c).pixels != fast.pixels) ADD_FAILURE() << "without AVX2: another frame; " << Describe(c);
  EXPECT_EQ(fast.seen_target, reference.seen_target) << Describe(c);
  for (size_t i = 0; i < kTargetSlots; ++i) {
    EXPECT_TRUE(fast.boxes[i].xmin == reference.boxes[i].xmin && fast.boxes[i].xmax == reference.boxes[i].xmax &&
                fast.boxes[i].ymin == reference.boxes[i].ymin && fast.boxes[i].ymax == reference.boxes[i].ymax)
        << "box " << i << ", " << Describe(c);
  }
  if (fast.pixels != reference.pixels) {
    size_t first = 0;
    while (fast.pixels[first] == reference.pixels[first]) ++first;
    ADD_FAILURE() << "first different pixel: column " << first % kScreenWidth << ", row " << first / kScreenWidth
                  << ": fast " << int{fast.pixels[first]} << ", reference " << int{reference.pixels[first]} << "; "
                  << Describe(c);
  }
  return fast;
}

Target At(int32_t x, int32_t y) { return {x, y, 0, 0}; }

// Targets somewhere on the field, as motion and bounces can leave them.
std::array<Target, 3> RandomTargets(std::mt19937& rng) {
  std::uniform_int_distribution<int32_t> where(19800, 105200);
  return {At(where(rng), where(rng)), At(where(rng), where(rng)), At(where(rng), where(rng))};
}

struct Point {
  int32_t x;
  int32_t y;
};

// step_x and step_y of a ray at this angle, as the reference takes them from the source.
Point StepsOf(StepSource source, int angle) {
  const LookupTables& t = World4242().tables;
  switch (source) {
    case StepSource::kStepDiv5: return {t.StepX[angle] / 5, t.StepY[angle] / 5};
    case StepSource::kStepDiv2: return {t.StepX[angle] / 2, t.StepY[angle] / 2};
    case StepSource::kStepFine: return {t.StepXFine[angle], t.StepYFine[angle]};
  }
  return {0, 0};
}

// The position of sample n of the crosshair column's ray (column 160 looks along the heading).
Point CentreSample(const FrameCase& c, int32_t n) {
  const Point step = StepsOf(ProfileForMode(c.mode)->step_source, c.heading);
  return {c.x - n * step.x, c.y - n * step.y};
}

class CastViewModes : public ::testing::TestWithParam<int> {};

TEST_P(CastViewModes, RandomStatesDrawAsTheReference) {
  const int mode = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(1000 + mode));
  std::uniform_int_distribution<int32_t> open(20001, 109999);
  std::uniform_int_distribution<int> heading(0, 1799), offset(kLowestHorizon, kHighestHorizon), seen(0, 2);
  for (int i = 0; i < 150; ++i) {
    FrameCase c;
    c.mode = mode;
    c.x = open(rng);
    c.y = open(rng);
    c.heading = static_cast<int16_t>(heading(rng));
    c.vertical_offset = static_cast<int16_t>(offset(rng));
    c.targets = RandomTargets(rng);
    c.seen_target = static_cast<int16_t>(seen(rng));
    c.garbage_seed = static_cast<uint32_t>(rng());
    ExpectSameFrame(c);
  }
}

TEST_P(CastViewModes, EdgesOfTheOpenAreaHeadingsAndHorizon) {
  // Near every edge and corner, looking along and across each axis and over the ends of the
  // turn, with the horizon at both limits: rays leave the field on every side, columns fill to
  // the top, and all-sky columns.
  const int32_t lo = 20001, hi = 109999, mid = 65000;
  const Point places[] = {{lo, mid}, {hi, mid}, {mid, lo}, {mid, hi}, {lo, lo}, {hi, hi}, {lo, hi}, {hi, lo}};
  const int16_t headings[] = {0, 1, 159, 450, 900, 1350, 1640, 1799};
  const int16_t offsets[] = {kLowestHorizon, 1, kHighestHorizon};
  std::mt19937 rng(static_cast<uint32_t>(2000 + GetParam()));
  for (const Point& at : places) {
    for (const int16_t h : headings) {
      for (const int16_t v : offsets) {
        FrameCase c;
        c.mode = GetParam();
        c.x = at.x;
        c.y = at.y;
        c.heading = h;
        c.vertical_offset = v;
        c.targets = RandomTargets(rng);
        c.garbage_seed = static_cast<uint32_t>(rng());
        ExpectSameFrame(c);
      }
    }
  }
}

TEST_P(CastViewModes, TargetsUnderTheCrosshairAndOnBoxEdges) {
  // Target 1 walks out along the crosshair ray, one sample at a time, with target 2 on top of
  // it, then half a box beside it, then the box edge exactly on the sample; in some of these
  // frames the crosshair pixel is painted red and seen_target names the highest box there.
  const int mode = GetParam();
  bool crosshair_hit = false;
  const ViewProfile& profile = *ProfileForMode(mode);
  const int32_t steps = profile.sample_limit / profile.sample_step + 1;
  for (const int16_t h : {int16_t{333}, int16_t{1799}}) {
    for (const int16_t v : {int16_t{1}, int16_t{60}}) {
      for (int32_t n = 1; n <= steps; n += (steps > 50 ? 4 : 1)) {
        FrameCase c;
        c.mode = mode;
        c.x = 61234;
        c.y = 58765;
        c.heading = h;
        c.vertical_offset = v;
        c.seen_target = 0;
        const Point p = CentreSample(c, n);
        c.targets = {At(30000, 30000), At(p.x, p.y), At(100000, 100000)};
        const Drawn alone = ExpectSameFrame(c);
        const bool red = alone.pixels[kCrosshairRow * kScreenWidth + kCrosshairColumn] == kColourTarget;
        if (alone.seen_target == 1) {
          EXPECT_TRUE(red) << Describe(c);
          crosshair_hit = true;
        }
        c.targets[2] = At(p.x, p.y);
        const Drawn stacked = ExpectSameFrame(c);
        if (red) {
          EXPECT_EQ(stacked.seen_target, 2) << Describe(c);
        }
        c.targets[2] = At(p.x + 300, p.y - 150);
        ExpectSameFrame(c);
        c.targets[1] = At(p.x - kBoxHalf, p.y);
        c.targets[2] = At(p.x, p.y + kBoxHalf);
        ExpectSameFrame(c);
      }
    }
  }
  EXPECT_TRUE(crosshair_hit) << "no frame put target 1 under the crosshair";
}

// The fast caster passes over targets no sample can reach; one whose box just takes in the
// farthest sample of the crosshair ray, along each axis, must still be painted like the
// reference paints it, and in some of these frames it shows.
TEST_P(CastViewModes, ATargetInTheFarthestSampleIsStillPainted) {
  const int mode = GetParam();
  const ViewProfile& profile = *ProfileForMode(mode);
  const int32_t farthest = profile.sample_limit / profile.sample_step + 1;
  int shown = 0;
  for (const int16_t h : {int16_t{0}, int16_t{450}, int16_t{900}, int16_t{1350}}) {
    for (int16_t v = kLowestHorizon; v <= kHighestHorizon; v = static_cast<int16_t>(v + 25)) {
      FrameCase c;
      c.mode = mode;
      c.x = 60000;
      c.y = 60000;
      c.heading = h;
      c.vertical_offset = v;
      const Point step = StepsOf(profile.step_source, h);
      const Point p = CentreSample(c, farthest);
      // The box's edge nearest the player lies one unit past the sample, so the box holds it.
      const auto beyond = [](int32_t at, int32_t s) { return s > 0 ? at - (kBoxHalf - 1) : s < 0 ? at + (kBoxHalf - 1) : at; };
      c.targets = {At(0, 0), At(beyond(p.x, step.x), beyond(p.y, step.y)), At(0, 0)};  // 0 and 2 off the field
      const Drawn d = ExpectSameFrame(c);
      if (std::find(d.pixels.begin(), d.pixels.end(), kColourTarget) != d.pixels.end()) ++shown;
    }
  }
  EXPECT_GT(shown, 0) << "no frame showed the far target";
}

TEST_P(CastViewModes, UnseenTargetsLeaveSeenTargetAlone) {
  FrameCase c;
  c.mode = GetParam();
  c.heading = 900;  // looking towards +y; every target behind the player
  c.targets = {At(50000, 30000), At(45000, 40000), At(56000, 20000)};
  for (const int16_t seen : {int16_t{0}, int16_t{2}}) {
    c.seen_target = seen;
    EXPECT_EQ(ExpectSameFrame(c).seen_target, seen);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryViewMode, CastViewModes, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& param) { return "Mode" + std::to_string(param.param); });

TEST(CastViewFallback, UnknownProfileAndUnbuiltCacheDrawAsTheReference) {
  Game& game = World4242();
  ViewProfile odd = kProfileMode1;
  odd.fog_start = 10;
  Screen::Framebuffer a{}, b{};
  GameState sa = game.state, sb = game.state;
  CastViewReference(odd, sa, game.tables, game.world, a.data());
  CastView(odd, sb, game.tables, game.world, b.data());
  EXPECT_EQ(a, b);

  auto bare = std::make_unique<World>(game.world);
  bare->cast_cache.ready = false;
  for (auto& row : bare->height_map) row.fill(4);  // the cache no longer matches: it must not be read
  a.fill(7);
  b.fill(7);
  CastViewReference(kProfileMode2, sa, game.tables, *bare, a.data());
  CastView(kProfileMode2, sb, game.tables, *bare, b.data());
  EXPECT_EQ(a, b);
}

TEST(CastCacheBuild, RefusesValuesOutsideTheByteRanges) {
  // Each case breaks one range the caster's byte arithmetic relies on, at one texel; the
  // caster then falls back to the reference.
  struct Case {
    const char* what;
    int16_t tile;
    int16_t ground;
  };
  const Case cases[] = {
      {"colour ground + tile above 127, heights still within a byte", 50, 100},
      {"ground + 3 * tile above 255, colour within 127", 85, 4},
      {"tile value beyond the lift table", 101, 4},
      {"negative tile value", -1, 4},
      {"ground value beyond the half table", 1, 101},
  };
  Game& game = World4242();
  ASSERT_TRUE(game.world.cast_cache.ready);
  auto cache = std::make_unique<CastCache>();
  for (const Case& c : cases) {
    auto tile = std::make_unique<TileTexture>(game.world.fine_tile);
    auto ground = std::make_unique<TileTexture>(game.world.height_map);
    (*tile)[5][9] = c.tile;
    (*ground)[5][9] = c.ground;
    BuildCastCache(*tile, game.world.coarse_tile, *ground, game.tables, *cache);
    EXPECT_FALSE(cache->ready) << c.what;
  }
  BuildCastCache(game.world.fine_tile, game.world.coarse_tile, game.world.height_map, game.tables, *cache);
  EXPECT_TRUE(cache->ready);
}

// ---- The arithmetic the fast loop replaces, checked against the divisions ----

// Every value step_x or step_y takes in a profile: each step source over every angle a ray
// can have (heading 0..1799, fan -159..+160).
std::vector<int32_t> DistinctSteps(StepSource source) {
  std::set<int32_t> steps;
  for (int a = -159; a <= 1959; ++a) {
    const Point step = StepsOf(source, a);
    steps.insert({step.x, step.y});
  }
  return {steps.begin(), steps.end()};
}

constexpr StepSource kSources[] = {StepSource::kStepDiv5, StepSource::kStepDiv2, StepSource::kStepFine};

TEST(CellWalk, TexelTableIsTheDivisionBy79) {
  for (int32_t o = 0; o < kCellSize; ++o) {
    ASSERT_EQ(cw::kTexelOfOffset[static_cast<size_t>(o)], o / 79) << o;
  }
  EXPECT_EQ(cw::kTexelOfOffset[9999], 126);
}

TEST(CellWalk, RunsAndCellChangesMatchTheDivisionsForEveryStepAndOffset) {
  // For every step of every source and every offset inside a cell: the run holds exactly the
  // samples that stay in the cell (the walk is monotone, so the last inside and the first
  // outside settle it), and the first sample outside, wrapped into the next cell, is the cell
  // and offset that dividing its coordinate gives.
  std::set<int32_t> every_step;
  for (const StepSource source : kSources) {
    const std::vector<int32_t> steps = DistinctSteps(source);
    every_step.insert(steps.begin(), steps.end());
  }
  for (const int32_t s : every_step) {
    for (int32_t o = 0; o < kCellSize; ++o) {
      const int32_t run = cw::SamplesInCell(o, s, cw::StepInverse(s));
      if (s == 0) {
        ASSERT_EQ(run, cw::kEndless);
        continue;
      }
      const int32_t last_inside = o - (run - 1) * s;
      const int32_t first_outside = o - run * s;
      ASSERT_TRUE(last_inside >= 0 && last_inside < kCellSize) << "step " << s << " offset " << o;
      ASSERT_TRUE(first_outside < 0 || first_outside >= kCellSize) << "step " << s << " offset " << o;
      for (const int32_t cell : {1, 11}) {
        const int32_t coordinate = cell * kCellSize + first_outside;
        const cw::AxisPosition next = cw::Wrap({cell, first_outside});
        ASSERT_EQ(next.cell, coordinate / kCellSize) << "step " << s << " offset " << o;
        ASSERT_EQ(next.offset, coordinate % kCellSize) << "step " << s << " offset " << o;
      }
    }
  }
}

TEST(CellWalk, StepDivisionIsExactOverTheField) {
  for (int32_t a = 1; a <= cw::kLargestStep; ++a) {
    const uint64_t inverse = cw::StepInverse(a);
    ASSERT_EQ(inverse, cw::StepInverse(-a));
    for (int32_t q = 0; q <= 130000; ++q) ASSERT_EQ(cw::DivideByStep(q, inverse), q / a) << q << " / " << a;
  }
}

TEST(CellWalk, LeavingTheFieldMatchesTheBoundsTest) {
  // For every step and every start in the open area: the sample SamplesToLeaveField names is
  // the first the reference's bounds test ends the ray on (the walk is monotone, so the last
  // sample inside and the first outside settle it).
  const auto inside = [](int32_t v) { return v >= kFieldLow && v <= kFieldHigh; };
  for (const StepSource source : kSources) {
    for (const int32_t s : DistinctSteps(source)) {
      const uint64_t inverse = cw::StepInverse(s);
      for (int32_t p = 20001; p <= 109999; ++p) {
        const int32_t n = cw::SamplesToLeaveField(p, s, inverse);
        if (s == 0) {
          ASSERT_EQ(n, cw::kEndless);
          continue;
        }
        ASSERT_TRUE(inside(p - (n - 1) * s) && !inside(p - n * s)) << "start " << p << " step " << s;
      }
    }
  }
}

TEST(CellWalk, WholeRaysVisitTheSamplesTheDivisionsGive) {
  // Every ray direction of every source, from starts anywhere in the open area (random, at its
  // edges, on cell and texel boundaries), cut into runs at random places the way target boxes
  // cut them: each sample's cell and texel and the sample the ray ends after are those of the
  // reference arithmetic.
  const LookupTables& t = World4242().tables;
  std::mt19937 rng(77);
  std::uniform_int_distribution<int32_t> open(20001, 109999), cut(1, 40);
  for (const StepSource source : kSources) {
    const ViewProfile& p = source == StepSource::kStepDiv5   ? kProfileMode1
                           : source == StepSource::kStepDiv2 ? kProfileMode7
                                                             : kProfileMode5;
    const int32_t steps = p.sample_limit / p.sample_step + 1;
    for (int a = -159; a <= 1959; ++a) {
      const auto [sx, sy] = StepsOf(source, a);
      const Point starts[] = {{open(rng), open(rng)}, {20001, 109999}, {109999, 20001}, {30000, 30079},
                              {29999, 40078},         {open(rng), 50000}, {100000 + sx, 21000 + sy}};
      for (const Point& start : starts) {
        cw::RayWalk walk(start.x, start.y, sx, sy, steps);
        int32_t n = 1;  // the reference's sample, in steps
        for (bool last = false; !last;) {
          const int32_t count = walk.RunLength(cut(rng) < 10 ? cut(rng) : cw::kEndless, last);
          ASSERT_GE(count, 1);
          ASSERT_EQ(walk.n(), n);
          for (int32_t j = 0; j < count; ++j, ++n) {
            const int32_t ray_x = start.x - n * sx, ray_y = start.y - n * sy;
            const int32_t ox = walk.x().offset - j * sx, oy = walk.y().offset - j * sy;  // as the run steps them
            ASSERT_EQ(walk.x().cell, ray_x / kCellSize) << "angle " << a << " sample " << n;
            ASSERT_EQ(walk.y().cell, ray_y / kCellSize) << "angle " << a << " sample " << n;
            ASSERT_EQ(cw::kTexelOfOffset[static_cast<size_t>(ox)], (ray_x - t.CellBase[static_cast<size_t>(ray_x / kCellSize)]) / 79);
            ASSERT_EQ(cw::kTexelOfOffset[static_cast<size_t>(oy)],
                      (ray_y - t.CellBase[static_cast<size_t>(ray_y / kCellSize)]) / 79);
            const bool reference_ends =
                ray_x > kFieldHigh || ray_x < kFieldLow || ray_y > kFieldHigh || ray_y < kFieldLow || n * p.sample_step > p.sample_limit;
            ASSERT_EQ(reference_ends, last && j == count - 1) << "angle " << a << " sample " << n;
          }
          if (!last) walk.Skip(count);
        }
      }
    }
  }
}

TEST(CellWalk, StepSpansHoldExactlyTheSamplesStrictlyInsideABox) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> pos(20001, 109999), step(-500, 500), n_of(1, 60), near(-700, 700);
  for (int i = 0; i < 20000; ++i) {
    const int32_t p = pos(rng);
    const int32_t s = i % 50 == 0 ? 0 : step(rng);
    // A box around some sample, often with an edge exactly on a sample.
    const int32_t centre = p - n_of(rng) * s + (i % 3 == 0 ? 0 : near(rng));
    const int32_t lo = i % 4 == 0 ? p - n_of(rng) * s : centre - 300;
    const int32_t hi = lo + 600;
    const cw::StepSpan span = cw::StepsStrictlyBetween(p, s, lo, hi);
    for (int32_t n = 1; n <= 250; ++n) {
      const int32_t v = p - n * s;
      ASSERT_EQ(lo < v && v < hi, span.first <= n && n <= span.last)
          << "p " << p << " step " << s << " box " << lo << ".." << hi << " n " << n;
    }
  }
}

TEST(RayTargetSpans, RunsOfTargetsAreWhatTargetAtFindsAtEverySample) {
  // Rays of every step source at random angles, with three boxes placed on and around the ray:
  // stacked, overlapping, edges exactly on a sample, behind the player, beyond its reach. Cut
  // into runs as the caster cuts them, each run's target is TargetAt's at each of its samples.
  std::mt19937 rng(9);
  std::uniform_int_distribution<int32_t> open(20001, 109999), angle(-159, 1959), near(-500, 500), pick(0, 9);
  for (int ray = 0; ray < 6000; ++ray) {
    const StepSource source = kSources[ray % 3];
    const int a = angle(rng);
    const auto [sx, sy] = StepsOf(source, a);
    const int32_t steps = source == StepSource::kStepDiv5 ? 131 : source == StepSource::kStepDiv2 ? 41 : 201;
    const int32_t px = open(rng), py = open(rng);
    Targets targets;
    for (int i = 0; i < 3; ++i) {
      const int32_t n = std::uniform_int_distribution<int32_t>(-20, steps + 20)(rng);
      Target& target = targets.targets[static_cast<size_t>(i)];
      switch (pick(rng)) {
        case 0: target = At(px - n * sx + kBoxHalf, py - n * sy); break;  // a sample on the box edge
        case 1: target = At(px - n * sx, py - n * sy - kBoxHalf); break;
        case 2: target = i > 0 ? targets.targets[static_cast<size_t>(i - 1)] : At(px, py); break;  // stacked
        default: target = At(px - n * sx + near(rng), py - n * sy + near(rng)); break;
      }
    }
    RefreshTargetBoxes(targets, 2);
    const NearBox all[] = {SeenFrom(targets.boxes[0], 0, px, py), SeenFrom(targets.boxes[1], 1, px, py),
                           SeenFrom(targets.boxes[2], 2, px, py)};
    RayTargets spans;
    FindRayTargets(all, px, py, sx, sy, steps, spans);
    for (int32_t n = 1; n <= steps;) {
      int target = kNoTarget;
      const int32_t unchanged = spans.Around(n, target);
      ASSERT_GE(unchanged, 1);
      for (int32_t k = n; k < n + unchanged && k <= steps; ++k) {
        ASSERT_EQ(target, TargetAt(targets, 2, px - k * sx, py - k * sy))
            << "ray from (" << px << ", " << py << ") step (" << sx << ", " << sy << ") sample " << k;
      }
      n += unchanged;
    }
  }
}

TEST(ExactReciprocal, RiseEqualsTheDivisionForEveryScaleAndHeight) {
  const LookupTables& t = World4242().tables;
  for (const int32_t d : {127, 40}) {
    const uint64_t r = Reciprocal(d);
    for (size_t k = 1; k <= 210; ++k) {
      for (const int32_t scale : {int32_t{t.NearScale[k]}, int32_t{t.FarScale[k]}}) {
        for (int32_t h = 0; h <= 255; ++h) {
          // The caster multiplies the height by scale * reciprocal, formed once per sample count.
          ASSERT_EQ((static_cast<uint64_t>(h) * (static_cast<uint64_t>(scale) * r)) >> 32,
                    static_cast<uint64_t>(scale * h / d))
              << "scale " << scale << " height " << h << " divisor " << d;
        }
      }
    }
  }
}

}  // namespace
}  // namespace voxflight
