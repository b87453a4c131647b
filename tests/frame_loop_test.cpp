// Tests of whole frames: the fixed order of work in a pass (the shot reads the frame before,
// the beams outlive one landscape, Escape's pass runs in full), and whole scripted games through
// the replay tool, checked frame by frame against the rules of flight and combat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"
#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/font.h"
#include "render_fixture.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::kMarker;
using fixture::NextRandomState;
using fixture::Pixel;
using fixture::RandomValueOf;
using fixture::Str;

constexpr uint32_t kSeed = 12345;

FrameInput Idle() { return {}; }
FrameInput Key(uint8_t ascii, uint8_t scan = 0) {
  FrameInput in;
  in.has_key = true;
  in.key = {ascii, scan};
  return in;
}
FrameInput Mouse(int x, int y, bool left = false, bool right = false) {
  FrameInput in;
  in.mouse_x = x;
  in.mouse_y = y;
  in.left = left;
  in.right = right;
  return in;
}

bool Pass(Game& game, const FrameInput& in) {
  ApplyFrameInput(game.machine, in);
  return Step(game);
}

Target& TargetOf(Game& game, int i) { return game.world.targets.targets[static_cast<size_t>(i)]; }

// Where target i must stand, straight ahead, for the next frame to paint it under the crosshair:
// found by drawing trial frames on a copy of the game.
std::optional<int32_t> CrosshairDistance(const Game& game, int i) {
  for (int32_t d = 1000; d <= 26000; d += 100) {
    auto probe = std::make_unique<Game>(game);
    const GameState& s = probe->state;
    Target& t = TargetOf(*probe, i);
    t.x = s.player_x - d * probe->tables.StepX[s.heading] / 1000;
    t.y = s.player_y - d * probe->tables.StepY[s.heading] / 1000;
    RenderView(probe->state, probe->tables, probe->world, probe->machine.screen);
    if (Pixel(*probe, 160, 100) == kColourTarget && probe->state.seen_target == i) return d;
  }
  return std::nullopt;
}

void PlaceAhead(Game& game, int i, int32_t d) {
  const GameState& s = game.state;
  TargetOf(game, i).x = s.player_x - d * game.tables.StepX[s.heading] / 1000;
  TargetOf(game, i).y = s.player_y - d * game.tables.StepY[s.heading] / 1000;
}

// Text row 24 from its first cell: glyph pixels in the colour, the rest 0.
bool LineShows(const uint8_t* pixels, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphFor(text[i]);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int expected = (glyph[static_cast<size_t>(row)] & (0x80 >> col)) != 0 ? colour : 0;
        if (pixels[(184 + row) * kScreenWidth + 8 * static_cast<int>(i) + col] != expected) return false;
      }
    }
  }
  return true;
}

bool BandIs(const uint8_t* pixels, int x0, int x1, int colour) {
  for (int y = 184; y <= 191; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (pixels[y * kScreenWidth + x] != colour) return false;
    }
  }
  return true;
}

int CountOf(const uint8_t* pixels, int colour) {
  int n = 0;
  for (int k = 0; k < kFramebufferSize; ++k) n += pixels[k] == colour ? 1 : 0;
  return n;
}

// In the odd columns 1..157, which mode 1 does not paint, the left beam still shows in yellow
// within a row of its line, away from the message line's rows.
bool LeftBeamShowsInOddColumns(const uint8_t* pixels, int colour) {
  for (int x = 1; x <= 157; x += 2) {
    const double line_y = 199.0 - 99.0 * x / 158.0;
    if (line_y >= 183.0 && line_y <= 192.0) continue;
    bool found = false;
    for (int y = static_cast<int>(line_y) - 1; y <= static_cast<int>(line_y) + 2; ++y) {
      found = found || pixels[y * kScreenWidth + x] == colour;
    }
    if (!found) return false;
  }
  return true;
}

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fixture::MakeStartedGame(kSeed);
    ASSERT_EQ(game_->phase, Phase::kRunning);
    ASSERT_TRUE(Pass(*game_, Idle()));
  }
  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  const uint8_t* pixels() { return game_->machine.screen.pixels(); }
  std::unique_ptr<Game> game_;
};

// The shot is taken before the frame is drawn: it reads the picture of the frame before. A
// target under the crosshair in that picture is hit although it has gone since; one that only
// this frame paints there is missed.
TEST_F(FrameLoopTest, TheShotReadsTheCentreOfTheFrameBefore) {
  const std::optional<int32_t> d = CrosshairDistance(game(), 1);
  ASSERT_TRUE(d.has_value());
  {
    SCOPED_TRACE("under the crosshair in the frame before, gone now");
    auto g = std::make_unique<Game>(game());
    PlaceAhead(*g, 1, *d);
    ASSERT_TRUE(Pass(*g, Idle()));
    ASSERT_EQ(Pixel(*g, 160, 100), kColourTarget);
    ASSERT_EQ(g->state.seen_target, 1);
    const Target before = TargetOf(*g, 1);
    TargetOf(*g, 1).x = 100000;
    TargetOf(*g, 1).y = 100000;
    const uint32_t rng = g->rng.state();
    ASSERT_TRUE(Pass(*g, Key(' ', 0x39)));
    const bool above = RandomValueOf(NextRandomState(rng)) > 0.5;
    EXPECT_EQ(TargetOf(*g, 1).x, (above ? 20000 : 90000) + before.dx);
    EXPECT_EQ(TargetOf(*g, 1).y, 20000 + before.dy);
    EXPECT_EQ(TargetOf(*g, 1).dx, before.dx);
    EXPECT_EQ(g->state.message, kMessageTargetTerminated);
    EXPECT_EQ(g->state.message_timer, 9);
    EXPECT_EQ(g->state.laser_timer, 1);
    EXPECT_TRUE(LineShows(g->machine.screen.pixels(), kMessageTargetTerminated, kColourTarget));
  }
  {
    SCOPED_TRACE("not under the crosshair in the frame before, there now");
    auto g = std::make_unique<Game>(game());
    TargetOf(*g, 1).x = 100000;
    TargetOf(*g, 1).y = 100000;
    ASSERT_TRUE(Pass(*g, Idle()));
    ASSERT_NE(Pixel(*g, 160, 100), kColourTarget);
    PlaceAhead(*g, 1, *d);
    const Target before = TargetOf(*g, 1);
    ASSERT_TRUE(Pass(*g, Key(' ', 0x39)));
    EXPECT_EQ(Pixel(*g, 160, 100), kColourTarget);  // drawn after the shot
    EXPECT_EQ(g->state.seen_target, 1);
    EXPECT_EQ(TargetOf(*g, 1).x, before.x + before.dx);
    EXPECT_EQ(TargetOf(*g, 1).y, before.y + before.dy);
    EXPECT_TRUE(g->state.message.empty());
    EXPECT_EQ(g->state.laser_timer, 1);
  }
}

// The beams are drawn before the frame's landscape, which paints over them where it reaches
// (the even columns in mode 1); the next frame's count-down erases them before its landscape.
TEST_F(FrameLoopTest, TheBeamsOutliveOneLandscapeAndGoInTheNext) {
  ASSERT_NE(Pixel(game(), 160, 100), kColourTarget);
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));
  EXPECT_EQ(state().laser_timer, 1);
  EXPECT_TRUE(LeftBeamShowsInOddColumns(pixels(), kColourBeam));
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) ASSERT_NE(Pixel(game(), x, y), kColourBeam) << x << "," << y;
  }
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));  // not ready: no new beams
  EXPECT_EQ(state().laser_timer, 0);
  EXPECT_EQ(CountOf(pixels(), kColourBeam), 0);
  EXPECT_TRUE(LeftBeamShowsInOddColumns(pixels(), kColourBlack));
  // The beams were erased before this landscape, which never paints 0 (ground values are at
  // least 4, the sky is 125): the even columns along the beams show landscape, not black.
  for (int x = 0; x <= 158; x += 2) {
    const int y = static_cast<int>(199.0 - 99.0 * x / 158.0 + 0.5);
    EXPECT_NE(Pixel(game(), x, y), kColourBlack) << x << "," << y;
  }
}

// The pass that reads Escape still reads the mouse, counts the laser and the message down,
// draws, moves the targets and prints; then the program has ended and steps do nothing.
TEST_F(FrameLoopTest, EscapesPassRunsInFull) {
  const std::optional<int32_t> d = CrosshairDistance(game(), 0);
  ASSERT_TRUE(d.has_value());
  PlaceAhead(game(), 0, *d);
  ASSERT_TRUE(Pass(game(), Idle()));
  ASSERT_TRUE(Pass(game(), Key(' ', 0x39)));  // a hit: message 9 frames to go, beams up
  ASSERT_EQ(state().message_timer, 9);
  ASSERT_EQ(state().laser_timer, 1);
  ASSERT_GT(CountOf(pixels(), kColourBeam), 0);
  for (int y = 1; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) game().machine.screen.SetPixel(x, y, kMarker);
  }
  std::array<Target, 3> before{};
  for (int i = 0; i < 3; ++i) before[static_cast<size_t>(i)] = TargetOf(game(), i);

  FrameInput esc = Key(27, 0x01);
  esc.mouse_x = 330;  // inside the dead zones: read, but no turn or move
  esc.mouse_y = 103;
  EXPECT_FALSE(Pass(game(), esc));
  EXPECT_EQ(game().phase, Phase::kEnded);
  EXPECT_EQ(state().mouse_x, 330);
  EXPECT_EQ(state().mouse_y, 103);
  EXPECT_EQ(state().laser_timer, 0);
  EXPECT_EQ(CountOf(pixels(), kColourBeam), 0);
  EXPECT_EQ(state().message_timer, 8);
  EXPECT_TRUE(LineShows(pixels(), kMessageTargetTerminated, kColourTarget));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TargetOf(game(), i).x, before[static_cast<size_t>(i)].x + before[static_cast<size_t>(i)].dx);
    EXPECT_EQ(TargetOf(game(), i).y, before[static_cast<size_t>(i)].y + before[static_cast<size_t>(i)].dy);
  }
  int left = 0;
  for (int y = 1; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 2) left += Pixel(game(), x, y) == kMarker ? 1 : 0;
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(Pixel(game(), 35, 51), kColourPlayerDot);

  const auto screen = game().machine.screen.framebuffer();
  const std::string state_text = fixture::Describe(state()) + fixture::DescribeTargets(game());
  const uint32_t rng = game().rng.state();
  EXPECT_FALSE(Pass(game(), Mouse(0, 0, true, true)));
  EXPECT_FALSE(Pass(game(), Key('x')));
  EXPECT_TRUE(game().machine.screen.framebuffer() == screen);
  EXPECT_EQ(fixture::Describe(state()) + fixture::DescribeTargets(game()), state_text);
  EXPECT_EQ(game().rng.state(), rng);
}

// An extended key, also one whose scan code is Escape's or whose second character is 27, changes
// nothing in its pass and does not end the program.
TEST_F(FrameLoopTest, AnExtendedKeyChangesNothing) {
  for (const uint8_t scan : {uint8_t{0x48}, uint8_t{0x01}, uint8_t{27}, uint8_t{0x2D}, uint8_t{0x39}, uint8_t{'x'}}) {
    SCOPED_TRACE(Str("scan code ", static_cast<int>(scan)));
    auto with_key = std::make_unique<Game>(game());
    auto without = std::make_unique<Game>(game());
    EXPECT_TRUE(Pass(*with_key, Key(0, scan)));
    EXPECT_TRUE(Pass(*without, Idle()));
    EXPECT_EQ(with_key->state.key.size(), 2);
    with_key->state.key = {};
    EXPECT_EQ(fixture::Describe(with_key->state), fixture::Describe(without->state));
    EXPECT_EQ(fixture::DescribeTargets(*with_key), fixture::DescribeTargets(*without));
    EXPECT_EQ(with_key->rng.state(), without->rng.state());
    EXPECT_TRUE(with_key->machine.screen.framebuffer() == without->machine.screen.framebuffer());
  }
}

// With no key and the mouse at rest every pass still draws, moves the targets and counts the
// message down; the boxes a frame draws with are those of the positions before its motion.
TEST_F(FrameLoopTest, IdlePassesStillDrawMoveAndCountDown) {
  state().message = kMessageGroundContact;
  state().message_timer = 3;
  for (int pass = 1; pass <= 5; ++pass) {
    SCOPED_TRACE(Str("pass ", pass));
    for (int y = 1; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; x += 2) game().machine.screen.SetPixel(x, y, kMarker);
    }
    std::array<Target, 3> before{};
    for (int i = 0; i < 3; ++i) before[static_cast<size_t>(i)] = TargetOf(game(), i);
    const GameState s0 = state();
    ASSERT_TRUE(Pass(game(), Idle()));
    EXPECT_EQ(state().player_x, s0.player_x);
    EXPECT_EQ(state().player_y, s0.player_y);
    EXPECT_EQ(state().heading, s0.heading);
    EXPECT_EQ(state().mouse_x, 320);
    EXPECT_EQ(state().mouse_y, 100);
    EXPECT_EQ(state().message_timer, std::max(0, 3 - pass));
    for (int i = 0; i < 3; ++i) {
      const Target& b = before[static_cast<size_t>(i)];
      const TargetBox& box = game().world.targets.boxes[static_cast<size_t>(i)];
      EXPECT_EQ(TargetOf(game(), i).x, b.x + b.dx);
      EXPECT_EQ(TargetOf(game(), i).y, b.y + b.dy);
      EXPECT_EQ(box.xmin, b.x - 300);
      EXPECT_EQ(box.ymax, b.y + 300);
    }
    int left = 0;
    for (int y = 1; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; x += 2) left += Pixel(game(), x, y) == kMarker ? 1 : 0;
    }
    EXPECT_EQ(left, 0);
    if (pass < 3) {
      EXPECT_TRUE(LineShows(pixels(), kMessageGroundContact, kColourTarget));
    } else if (pass == 3) {
      EXPECT_TRUE(BandIs(pixels(), 0, 287, 0));
    }
  }
}

// A mode key clears the screen and the same pass draws only what the new mode writes: after "C"
// (mode 7) every pixel off its 80 x 100 grid is black, but for the map's dots.
TEST_F(FrameLoopTest, AModeKeyClearsAndTheSamePassDrawsTheNewMode) {
  ASSERT_TRUE(Pass(game(), Key('C')));
  EXPECT_EQ(state().view_mode, 7);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x % 4 == 0 && y % 2 == 0) continue;
      const int p = Pixel(game(), x, y);
      const bool on_map = x >= kMapLeft && x <= kMapRight + 1 && y >= kMapTop - 1 && y <= kMapBottom + 1;
      if (on_map && (p == kColourMapPanel || p == kColourPlayerDot || p == kColourTarget)) continue;
      ASSERT_EQ(p, 0) << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(game(), 35, 51), kColourPlayerDot);
}

// Hiding the map changes nothing in how the targets move and draw random numbers, pass by pass;
// the hidden game's player dot stays where it was last drawn.
TEST_F(FrameLoopTest, AHiddenMapLeavesTheTargetsAndTheGeneratorAsTheyWouldBe) {
  auto hidden = std::make_unique<Game>(game());
  ASSERT_TRUE(Pass(*hidden, Key('m')));
  ASSERT_TRUE(Pass(game(), Mouse(320, 100)));
  const int16_t dot_x = hidden->state.map_dot_x;
  for (int pass = 1; pass <= 400; ++pass) {
    const FrameInput in = Mouse(300 - pass % 50, 30);  // turning and flying
    ASSERT_TRUE(Pass(game(), in));
    ASSERT_TRUE(Pass(*hidden, in));
    ASSERT_EQ(fixture::DescribeTargets(*hidden), fixture::DescribeTargets(game())) << "pass " << pass;
    ASSERT_EQ(hidden->rng.state(), game().rng.state()) << "pass " << pass;
  }
  EXPECT_EQ(hidden->state.map_dot_x, dot_x);
  EXPECT_NE(game().state.map_dot_x, dot_x);
}

// ---- Whole games through the replay tool ----

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voxflight-frames-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int RunTool(const std::string& args) {
  const std::string command = Str("'", VOXFLIGHT_REPLAY_BINARY, "' ", args, " 2>&1");
  return std::system(command.c_str());
}

std::string KeyToken(const FrameInput& in) {
  if (!in.has_key) return "none";
  if (in.key.ascii == 0) return Str("ext:", static_cast<int>(in.key.scan));
  if (in.key.ascii == ' ') return "space";
  if (in.key.ascii == 27) return "esc";
  return std::string(1, static_cast<char>(in.key.ascii));
}

bool SameInput(const FrameInput& a, const FrameInput& b) {
  return a.mouse_x == b.mouse_x && a.mouse_y == b.mouse_y && a.left == b.left && a.right == b.right &&
         KeyToken(a) == KeyToken(b);
}

std::string ScriptOf(const std::vector<FrameInput>& frames) {
  std::ostringstream o;
  o << "# COUNT MOUSE_X MOUSE_Y BUTTONS KEY\n";
  for (size_t i = 0; i < frames.size();) {
    size_t j = i;
    while (j < frames.size() && SameInput(frames[j], frames[i])) ++j;
    const FrameInput& in = frames[i];
    o << (j - i) << ' ' << in.mouse_x << ' ' << in.mouse_y << ' '
      << (in.left ? (in.right ? "LR" : "L") : (in.right ? "R" : "-")) << ' ' << KeyToken(in) << '\n';
    i = j;
  }
  return o.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream b;
  b << f.rdbuf();
  return b.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One state line of the tool, read back.
struct StateLine {
  int64_t frame = 0;
  int32_t player_x = 0, player_y = 0;
  int heading = 0, vertical_offset = 0, view_mode = 0, map_shown = 0, laser_timer = 0, seen_target = 0;
  std::string message;
  int message_timer = 0, map_dot_x = 0, map_dot_y = 0;
  std::array<Target, 3> targets{};
  uint32_t rng = 0;
};

int64_t NumberAfter(const std::string& line, const std::string& name) {
  const size_t at = line.find("\"" + name + "\":");
  EXPECT_NE(at, std::string::npos) << name << " in " << line;
  return at == std::string::npos ? 0 : std::strtoll(line.c_str() + at + name.size() + 3, nullptr, 10);
}

StateLine ParseStateLine(const std::string& line) {
  StateLine s;
  s.frame = NumberAfter(line, "frame");
  s.player_x = static_cast<int32_t>(NumberAfter(line, "player_x"));
  s.player_y = static_cast<int32_t>(NumberAfter(line, "player_y"));
  s.heading = static_cast<int>(NumberAfter(line, "heading"));
  s.vertical_offset = static_cast<int>(NumberAfter(line, "vertical_offset"));
  s.view_mode = static_cast<int>(NumberAfter(line, "view_mode"));
  s.map_shown = static_cast<int>(NumberAfter(line, "map_shown"));
  s.laser_timer = static_cast<int>(NumberAfter(line, "laser_timer"));
  s.seen_target = static_cast<int>(NumberAfter(line, "seen_target"));
  s.message_timer = static_cast<int>(NumberAfter(line, "message_timer"));
  s.map_dot_x = static_cast<int>(NumberAfter(line, "map_dot_x"));
  s.map_dot_y = static_cast<int>(NumberAfter(line, "map_dot_y"));
  s.rng = static_cast<uint32_t>(NumberAfter(line, "rng"));
  const size_t m = line.find("\"message\":\"");
  if (m != std::string::npos) {
    const size_t start = m + 11;
    s.message = line.substr(start, line.find('"', start) - start);
  }
  const size_t t = line.find("\"targets\":[");
  if (t != std::string::npos) {
    const char* p = line.c_str() + t + 11;
    for (Target& target : s.targets) {
      int32_t* fields[4] = {&target.x, &target.y, &target.dx, &target.dy};
      for (int32_t* f : fields) {
        while (*p == '[' || *p == ',' || *p == ']') ++p;
        char* end = nullptr;
        *f = static_cast<int32_t>(std::strtol(p, &end, 10));
        p = end;
      }
    }
  }
  return s;
}

// The rules of flight and combat applied to one frame's input, as an independent account of
// what every state line must say (seen_target, which the pictures decide, is taken from the
// tool's own lines). The tables are the game's lookup tables.
class FrameRules {
 public:
  explicit FrameRules(const Game& started) : tables_(&started.tables) {
    for (size_t i = 0; i < 3; ++i) s_.targets[i] = started.world.targets.targets[i];
    s_.rng = started.rng.state();
    s_.player_x = s_.player_y = 50000;
    s_.vertical_offset = 1;
    s_.view_mode = 1;
    s_.map_shown = 1;
  }
  const StateLine& state() const { return s_; }

  // centre: pixel (160, 100) of the frame before; seen_before: seen_target after it.
  void Apply(const FrameInput& in, int centre, int seen_before) {
    const KeyText key = !in.has_key ? KeyText{} : in.key.ascii == 0 ? KeyText::Extended(in.key.scan)
                                                                     : KeyText::Char(in.key.ascii);
    // Steering by the mouse.
    const int turn = static_cast<int>(std::nearbyint((in.mouse_x - 320) / 20.0));
    if (turn < -1) s_.heading = (s_.heading - turn) % 1800;
    if (turn > 1) s_.heading = (s_.heading - turn + 1800) % 1800;
    const int delta = in.mouse_y - 100;
    if (delta < -5) Move(static_cast<float>(-delta) / 400.0F, -1);
    if (delta > 5) Move(static_cast<float>(delta) / 400.0F, +1);
    // The keys and buttons, each test on its own.
    constexpr std::string_view kModeKeys = "xycvXYCV";
    for (size_t i = 0; i < kModeKeys.size(); ++i) {
      if (key.Is(kModeKeys[i])) s_.view_mode = static_cast<int>(i) + 1;
    }
    if (key.Is('m')) s_.map_shown ^= 1;
    if (key.Is(' ') && s_.laser_timer == 0) {
      if (centre == kColourTarget) {
        Target& t = s_.targets[static_cast<size_t>(seen_before)];
        const bool above = Draw() > 0.5;
        t.x = above ? 20000 : 90000;
        t.y = 20000;
        SetMessage(kMessageTargetTerminated);
        ++hits_;
      }
      s_.laser_timer = 2;
    }
    if (key.Is('+') || in.left) {
      if (s_.vertical_offset > -100) {
        --s_.vertical_offset;
      } else {
        SetMessage(kMessageGroundContact);
      }
    }
    if (key.Is('-') || in.right) {
      if (s_.vertical_offset < 200) {
        ++s_.vertical_offset;
      } else {
        SetMessage(kMessageRadarDetection);
      }
    }
    if (key.Is('4')) s_.heading = (s_.heading + 30) % 1800;
    if (key.Is('6')) s_.heading = (s_.heading - 30 + 1800) % 1800;
    if (key.Is('8')) Move(0.2F, -1);
    if (key.Is('2')) Move(0.2F, +1);
    if (s_.laser_timer > 0) --s_.laser_timer;
    // The targets' motion, with the map's player dot.
    for (Target& t : s_.targets) {
      t.x += t.dx;
      t.y += t.dy;
      if (t.x > 105000) t.dx = static_cast<int32_t>(std::nearbyint(-(Draw() * 150.0 + 50.0)));
      if (t.x < 20000) t.dx = static_cast<int32_t>(std::nearbyint(Draw() * 150.0 + 50.0));
      if (t.y > 105000) t.dy = static_cast<int32_t>(std::nearbyint(-(Draw() * 150.0 + 50.0)));
      if (t.y < 20000) t.dy = static_cast<int32_t>(std::nearbyint(Draw() * 150.0 + 50.0));
    }
    if (s_.map_shown == 1) {
      s_.map_dot_x = ((s_.player_x / 1000) & -2) - 15;
      s_.map_dot_y = ((s_.player_y / 1000) & -2) + 1;
    }
    if (s_.message_timer > 0) --s_.message_timer;
    ++s_.frame;
  }
  int hits() const { return hits_; }

 private:
  void Move(float factor, int sign) {
    const double f = static_cast<double>(factor);
    const auto x = static_cast<int32_t>(std::nearbyint(s_.player_x + sign * tables_->StepX[s_.heading] * f));
    const auto y = static_cast<int32_t>(std::nearbyint(s_.player_y + sign * tables_->StepY[s_.heading] * f));
    if (x > 20000 && x < 110000 && y > 20000 && y < 110000) {
      s_.player_x = x;
      s_.player_y = y;
    }
  }
  double Draw() {
    s_.rng = NextRandomState(s_.rng);
    return RandomValueOf(s_.rng);
  }
  void SetMessage(const char* text) {
    s_.message = text;
    s_.message_timer = 10;
  }

  const LookupTables* tables_;
  StateLine s_;
  int hits_ = 0;
};

std::string Compare(const StateLine& want, const StateLine& got) {
  std::ostringstream o;
  auto check = [&](const char* name, int64_t a, int64_t b) {
    if (a != b) o << " " << name << " " << b << " (expected " << a << ")";
  };
  check("frame", want.frame, got.frame);
  check("player_x", want.player_x, got.player_x);
  check("player_y", want.player_y, got.player_y);
  check("heading", want.heading, got.heading);
  check("vertical_offset", want.vertical_offset, got.vertical_offset);
  check("view_mode", want.view_mode, got.view_mode);
  check("map_shown", want.map_shown, got.map_shown);
  check("laser_timer", want.laser_timer, got.laser_timer);
  check("message_timer", want.message_timer, got.message_timer);
  check("map_dot_x", want.map_dot_x, got.map_dot_x);
  check("map_dot_y", want.map_dot_y, got.map_dot_y);
  check("rng", want.rng, got.rng);
  for (size_t i = 0; i < 3; ++i) {
    check("target x", want.targets[i].x, got.targets[i].x);
    check("target y", want.targets[i].y, got.targets[i].y);
    check("target dx", want.targets[i].dx, got.targets[i].dx);
    check("target dy", want.targets[i].dy, got.targets[i].dy);
  }
  if (want.message != got.message) o << " message '" << got.message << "' (expected '" << want.message << "')";
  return o.str();
}

// The scripted flight: fly, turn by mouse and keys, step, climb to both horizon limits, hide
// and show the map, run through the view modes, then chase a target until a frame paints it
// under the crosshair and shoot in the next; a few frames for the message, then Escape.
struct Flight {
  std::vector<FrameInput> frames;
  size_t shot = 0;  // index of the frame with the shot
};

Flight PlanFlight(uint32_t seed) {
  Flight flight;
  std::vector<FrameInput>& f = flight.frames;
  auto add = [&](const FrameInput& in, int count) { f.insert(f.end(), static_cast<size_t>(count), in); };
  add(Mouse(320, 40), 30);     // forward
  add(Mouse(200, 100), 20);    // turn left, 6 a frame
  add(Mouse(420, 60), 10);     // turn right, 5 a frame, and forward
  add(Mouse(320, 150), 5);     // back
  for (const char k : {'4', '6', '6', '8', '2', '8'}) add(Key(static_cast<uint8_t>(k)), 1);
  add(Mouse(320, 100, true), 102);   // down to -100, and one frame against the limit
  add(Key('+'), 1);
  add(Mouse(320, 100, false, true), 301);  // up to 200, and one frame against the limit
  add(Mouse(320, 100, true, true), 2);
  add(Key('-'), 1);
  add(Mouse(320, 100, true), 199);   // back to 1
  add(Key('m'), 1);
  add(Idle(), 4);
  add(Key('m'), 1);
  for (const char k : {'C', 'X', 'y', 'Y', 'v', 'V', 'c', 'x', 'x'}) {
    add(Key(static_cast<uint8_t>(k)), 1);
    add(Idle(), 2);
  }

  auto game = fixture::MakeStartedGame(seed);
  for (const FrameInput& in : f) Pass(*game, in);
  // The chase: turn towards the nearest target and keep it about 7000..9000 units ahead.
  int chased = 0;
  double nearest = 1e18;
  for (int i = 0; i < 3; ++i) {
    const double dx = TargetOf(*game, i).x - game->state.player_x;
    const double dy = TargetOf(*game, i).y - game->state.player_y;
    if (dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      chased = i;
    }
  }
  for (int pass = 0; pass < 6000; ++pass) {
    if (Pixel(*game, 160, 100) == kColourTarget) {
      flight.shot = f.size();
      f.push_back(Key(' ', 0x39));
      add(Idle(), 11);
      add(Key(27, 0x01), 1);
      return flight;
    }
    const GameState& s = game->state;
    const double vx = TargetOf(*game, chased).x - s.player_x;
    const double vy = TargetOf(*game, chased).y - s.player_y;
    const double aim = std::atan2(-vx, -vy) * 1800.0 / (2.0 * 3.14159265358979323846);
    int diff = static_cast<int>(std::lround(aim)) - s.heading;
    diff = ((diff % 1800) + 2700) % 1800 - 900;
    FrameInput in = Idle();
    if (diff >= 2) in.mouse_x = 320 - 20 * std::min(diff, 16);
    if (diff <= -2) in.mouse_x = 320 + 20 * std::min(-diff, 15);
    const double distance = std::sqrt(vx * vx + vy * vy);
    if (distance > 11000) {
      in.mouse_y = 0;
    } else if (distance > 9000) {
      in.mouse_y = 60;
    } else if (distance < 7000) {
      in.mouse_y = 160;
    }
    f.push_back(in);
    Pass(*game, in);
  }
  flight.frames.clear();
  return flight;
}

const uint8_t* DumpOf(const std::vector<std::string>& dumps, size_t frame) {
  return reinterpret_cast<const uint8_t*>(dumps[frame].data());
}

TEST(ReplayGameTest, AScriptedFlightFollowsTheRulesFrameByFrame) {
  uint32_t seed = kSeed;
  Flight flight = PlanFlight(seed);
  for (const uint32_t other : {777u, 4242u, 99u}) {
    if (!flight.frames.empty()) break;
    seed = other;
    flight = PlanFlight(seed);
  }
  ASSERT_FALSE(flight.frames.empty()) << "no chase ended with a target under the crosshair";

  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string script = dir.path() + "/flight.txt";
  const std::string states = dir.path() + "/states.jsonl";
  const std::string dumps_dir = dir.path() + "/dumps";
  WriteFile(script, ScriptOf(flight.frames));
  ASSERT_EQ(RunTool(Str("--seed ", seed, " --script ", script, " --state ", states, " --dump ", dumps_dir)), 0);

  const std::vector<std::string> lines = Lines(ReadFile(states));
  ASSERT_EQ(lines.size(), flight.frames.size());  // the Escape pass is the last
  std::vector<std::string> dumps;
  for (size_t k = 0; k <= flight.frames.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05zu.raw", k);
    dumps.push_back(ReadFile(dumps_dir + name));
    ASSERT_EQ(dumps.back().size(), static_cast<size_t>(kFramebufferSize)) << name;
  }

  auto started = fixture::MakeStartedGame(seed);
  FrameRules rules(*started);
  int seen_before = 0;
  std::vector<StateLine> got;
  for (size_t k = 0; k < flight.frames.size(); ++k) {
    rules.Apply(flight.frames[k], DumpOf(dumps, k)[100 * kScreenWidth + 160], seen_before);
    got.push_back(ParseStateLine(lines[k]));
    const std::string diff = Compare(rules.state(), got.back());
    ASSERT_TRUE(diff.empty()) << "frame " << k + 1 << ":" << diff;
    seen_before = got.back().seen_target;
  }
  EXPECT_EQ(rules.hits(), 1);

  // Along the way: both limits warned, both modes of each letter, the map off and on.
  auto any = [&](auto pred) {
    for (const StateLine& s : got) {
      if (pred(s)) return true;
    }
    return false;
  };
  EXPECT_TRUE(any([](const StateLine& s) { return s.message == kMessageGroundContact && s.message_timer == 9; }));
  EXPECT_TRUE(any([](const StateLine& s) { return s.message == kMessageRadarDetection && s.message_timer == 9; }));
  EXPECT_TRUE(any([](const StateLine& s) { return s.vertical_offset == -100; }));
  EXPECT_TRUE(any([](const StateLine& s) { return s.vertical_offset == 200; }));
  EXPECT_TRUE(any([](const StateLine& s) { return s.map_shown == 0; }));
  for (int mode = 1; mode <= 8; ++mode) {
    EXPECT_TRUE(any([&](const StateLine& s) { return s.view_mode == mode; })) << "mode " << mode;
  }

  // The shot: the target that the frame before painted under the crosshair is re-placed.
  const size_t shot = flight.shot;
  ASSERT_EQ(DumpOf(dumps, shot)[100 * kScreenWidth + 160], kColourTarget);
  const StateLine& at_shot = got[shot];
  const Target& hit = at_shot.targets[static_cast<size_t>(got[shot - 1].seen_target)];
  const Target& hit_before = got[shot - 1].targets[static_cast<size_t>(got[shot - 1].seen_target)];
  EXPECT_TRUE(hit.x == 20000 + hit_before.dx || hit.x == 90000 + hit_before.dx);
  EXPECT_EQ(hit.y, 20000 + hit_before.dy);
  EXPECT_EQ(at_shot.message, kMessageTargetTerminated);
  EXPECT_EQ(at_shot.laser_timer, 1);
  EXPECT_EQ(got[shot + 1].laser_timer, 0);

  // The pictures: the beams under the shot frame's landscape, gone the frame after; the message
  // in red with its padding for nine frames, then the blanked line.
  EXPECT_TRUE(LeftBeamShowsInOddColumns(DumpOf(dumps, shot + 1), kColourBeam));
  EXPECT_EQ(CountOf(DumpOf(dumps, shot + 2), kColourBeam), 0);
  for (size_t k = shot + 1; k <= shot + 9; ++k) {
    SCOPED_TRACE(Str("dump ", k));
    EXPECT_TRUE(LineShows(DumpOf(dumps, k), kMessageTargetTerminated, kColourTarget));
    EXPECT_TRUE(BandIs(DumpOf(dumps, k), 8 * 17, 8 * 24 - 1, 0));
  }
  EXPECT_TRUE(BandIs(DumpOf(dumps, shot + 10), 0, 287, 0));
  // The frame that first hit the lower limit shows its warning.
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k].message == kMessageGroundContact && got[k].message_timer == 9) {
      EXPECT_TRUE(LineShows(DumpOf(dumps, k + 1), kMessageGroundContact, kColourTarget)) << "frame " << k + 1;
      break;
    }
  }
}

TEST(ReplayGameTest, TheSameSeedAndScriptGiveTheSameStates) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string script = dir.path() + "/script.txt";
  WriteFile(script,
            "40 320 30 - none\n"
            "30 100 100 L none\n"
            "1 320 100 - space\n"
            "20 600 180 R none\n"
            "1 320 100 - m\n"
            "50 320 100 - none\n"
            "1 320 100 - C\n"
            "50 250 20 - none\n");
  const std::string a = dir.path() + "/a.jsonl";
  const std::string b = dir.path() + "/b.jsonl";
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", a)), 0);
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", b)), 0);
  const std::string first = ReadFile(a);
  EXPECT_EQ(Lines(first).size(), 193U);
  EXPECT_EQ(first, ReadFile(b));
}

// Over 10000 frames no target strays further than one step beyond the bounce lines, and every
// speed component stays in -200..-50 or 50..200.
TEST(ReplayGameTest, TargetsStayOnTheFieldOverTenThousandFrames) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string script = dir.path() + "/script.txt";
  WriteFile(script, "10000 320 100 - none\n");
  const std::string states = dir.path() + "/states.jsonl";
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", states)), 0);
  const std::vector<std::string> lines = Lines(ReadFile(states));
  ASSERT_EQ(lines.size(), 10000U);
  int bounces = 0;
  std::array<Target, 3> last = ParseStateLine(lines[0]).targets;
  for (const std::string& line : lines) {
    const StateLine s = ParseStateLine(line);
    for (size_t i = 0; i < 3; ++i) {
      const Target& t = s.targets[i];
      ASSERT_TRUE(t.x >= 19800 && t.x <= 105200 && t.y >= 19800 && t.y <= 105200) << "frame " << s.frame;
      for (const int32_t v : {t.dx, t.dy}) {
        ASSERT_TRUE((v >= -200 && v <= -50) || (v >= 50 && v <= 200)) << "frame " << s.frame << " speed " << v;
      }
      bounces += (t.dx != last[i].dx || t.dy != last[i].dy) ? 1 : 0;
    }
    last = s.targets;
  }
  EXPECT_GT(bounces, 30);
}

}  // namespace
}  // namespace voxflight
