// Whole games through the replay tool: a scripted flight whose every state line must agree with
// a separate account of the rules of flight and combat, the same states from the same seed and
// script, and targets that stay on the field over a long run. The state log is read as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"
#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/font.h"
#include "pass_fixture.h"
#include "render_fixture.h"
#include "scratch_folder.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::NextRandomState;
using fixture::Pixel;
using fixture::RandomValueOf;
using fixture::Str;
using namespace passes;

constexpr uint32_t kSeed = 12345;

// ---- The replay tool and its files ----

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

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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

StateLine FromJson(const nlohmann::json& j) {
  StateLine s;
  j.at("frame").get_to(s.frame);
  j.at("player_x").get_to(s.player_x);
  j.at("player_y").get_to(s.player_y);
  j.at("heading").get_to(s.heading);
  j.at("vertical_offset").get_to(s.vertical_offset);
  j.at("view_mode").get_to(s.view_mode);
  j.at("map_shown").get_to(s.map_shown);
  j.at("laser_timer").get_to(s.laser_timer);
  j.at("seen_target").get_to(s.seen_target);
  j.at("message").get_to(s.message);
  j.at("message_timer").get_to(s.message_timer);
  j.at("map_dot_x").get_to(s.map_dot_x);
  j.at("map_dot_y").get_to(s.map_dot_y);
  j.at("rng").get_to(s.rng);
  const nlohmann::json& targets = j.at("targets");
  for (size_t i = 0; i < s.targets.size(); ++i) {
    const nlohmann::json& t = targets.at(i);
    s.targets[i] = {t.at(0).get<int32_t>(), t.at(1).get<int32_t>(), t.at(2).get<int32_t>(), t.at(3).get<int32_t>()};
  }
  return s;
}

// The state log: one JSON object a line. A line that is not one fails the test that reads it.
std::vector<StateLine> ReadStates(const std::string& path) {
  std::vector<StateLine> out;
  std::istringstream in(fixture::ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    try {
      out.push_back(FromJson(nlohmann::json::parse(line)));
    } catch (const nlohmann::json::exception& e) {
      ADD_FAILURE() << "state line " << out.size() + 1 << ": " << e.what() << "\n  " << line;
      break;
    }
  }
  return out;
}

// ---- The rules, told apart from the game's code ----

// The rules of flight and combat applied to one frame's input, as a separate account of what
// every state line must say (seen_target, which the pictures decide, is taken from the tool's
// own lines). The tables are the game's lookup tables.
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
        const RestartPoint restart = Draw() > 0.5 ? kRestartAtCorner : kRestartAlongEdge;
        t.x = restart.x;
        t.y = restart.y;
        SetMessage(kMessageTargetTerminated);
        ++hits_;
      }
      s_.laser_timer = kLaserFrames;
    }
    if (key.Is('+') || in.left) {
      if (s_.vertical_offset > kLowestHorizon) {
        --s_.vertical_offset;
      } else {
        SetMessage(kMessageGroundContact);
      }
    }
    if (key.Is('-') || in.right) {
      if (s_.vertical_offset < kHighestHorizon) {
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
      if (t.x > kTurnBackHigh) t.dx = static_cast<int32_t>(std::nearbyint(-(Draw() * 150.0 + 50.0)));
      if (t.x < kTurnBackLow) t.dx = static_cast<int32_t>(std::nearbyint(Draw() * 150.0 + 50.0));
      if (t.y > kTurnBackHigh) t.dy = static_cast<int32_t>(std::nearbyint(-(Draw() * 150.0 + 50.0)));
      if (t.y < kTurnBackLow) t.dy = static_cast<int32_t>(std::nearbyint(Draw() * 150.0 + 50.0));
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
    if (InOpenArea({x, y})) {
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
    s_.message_timer = kMessageFrames;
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

// ---- The scripted flight ----

// Fly, turn by mouse and keys, step, climb to both horizon limits, hide and show the map, run
// through the view modes; then chase a target until a frame paints it under the crosshair and
// shoot in the next; a few frames for the message, then Escape.
struct Stretch {
  FrameInput input;
  int frames;
};

std::vector<Stretch> OpeningStretches() {
  std::vector<Stretch> s = {
      {Mouse(320, 40), 30},                   // forward
      {Mouse(200, 100), 20},                  // turn left, 6 a frame
      {Mouse(420, 60), 10},                   // turn right, 5 a frame, and forward
      {Mouse(320, 150), 5},                   // back
      {Key('4'), 1}, {Key('6'), 1}, {Key('6'), 1}, {Key('8'), 1}, {Key('2'), 1}, {Key('8'), 1},
      {Mouse(320, 100, true), 102},           // down to the lowest, and one frame against it
      {Key('+'), 1},
      {Mouse(320, 100, false, true), 301},    // up to the highest, and one frame against it
      {Mouse(320, 100, true, true), 2},
      {Key('-'), 1},
      {Mouse(320, 100, true), 199},           // back to 1
      {Key('m'), 1}, {Idle(), 4}, {Key('m'), 1},
  };
  for (const char k : {'C', 'X', 'y', 'Y', 'v', 'V', 'c', 'x', 'x'}) {
    s.push_back({Key(static_cast<uint8_t>(k)), 1});
    s.push_back({Idle(), 2});
  }
  return s;
}

struct Flight {
  std::vector<FrameInput> frames;
  size_t shot = 0;  // index of the frame with the shot
};

Flight PlanFlight(uint32_t seed) {
  Flight flight;
  std::vector<FrameInput>& f = flight.frames;
  auto add = [&](const FrameInput& in, int count) { f.insert(f.end(), static_cast<size_t>(count), in); };
  for (const Stretch& s : OpeningStretches()) add(s.input, s.frames);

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
      add(Idle(), kMessageFrames + 1);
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

TEST(ReplayFlightTest, AScriptedFlightFollowsTheRulesFrameByFrame) {
  uint32_t seed = kSeed;
  Flight flight = PlanFlight(seed);
  for (const uint32_t other : {777u, 4242u, 99u}) {
    if (!flight.frames.empty()) break;
    seed = other;
    flight = PlanFlight(seed);
  }
  ASSERT_FALSE(flight.frames.empty()) << "no chase ended with a target under the crosshair";

  fixture::ScratchFolder dir("frames");
  const std::string script = dir.File("flight.txt");
  const std::string states = dir.File("states.jsonl");
  const std::string dumps_dir = dir.File("dumps");
  WriteFile(script, ScriptOf(flight.frames));
  ASSERT_EQ(RunTool(Str("--seed ", seed, " --script ", script, " --state ", states, " --dump ", dumps_dir)), 0);

  const std::vector<StateLine> got = ReadStates(states);
  ASSERT_EQ(got.size(), flight.frames.size());  // the Escape pass is the last
  std::vector<std::string> dumps;
  for (size_t k = 0; k <= flight.frames.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05zu.raw", k);
    dumps.push_back(fixture::ReadWholeFile(dumps_dir + name));
    ASSERT_EQ(dumps.back().size(), static_cast<size_t>(kFramebufferSize)) << name;
  }

  auto started = fixture::MakeStartedGame(seed);
  FrameRules rules(*started);
  int seen_before = 0;
  for (size_t k = 0; k < flight.frames.size(); ++k) {
    rules.Apply(flight.frames[k], DumpOf(dumps, k)[100 * kScreenWidth + 160], seen_before);
    const std::string diff = Compare(rules.state(), got[k]);
    ASSERT_TRUE(diff.empty()) << "frame " << k + 1 << ":" << diff;
    seen_before = got[k].seen_target;
  }
  EXPECT_EQ(rules.hits(), 1);

  // Along the way the flight went where it meant to.
  struct Visit {
    std::string what;
    std::function<bool(const StateLine&)> seen;
  };
  std::vector<Visit> visits = {
      {"the ground contact warning set",
       [](const StateLine& s) { return s.message == kMessageGroundContact && s.message_timer == kMessageFrames - 1; }},
      {"the radar warning set",
       [](const StateLine& s) { return s.message == kMessageRadarDetection && s.message_timer == kMessageFrames - 1; }},
      {"the lowest horizon", [](const StateLine& s) { return s.vertical_offset == kLowestHorizon; }},
      {"the highest horizon", [](const StateLine& s) { return s.vertical_offset == kHighestHorizon; }},
      {"the map hidden", [](const StateLine& s) { return s.map_shown == 0; }},
  };
  for (int mode = 1; mode <= 8; ++mode) {
    visits.push_back({Str("mode ", mode), [mode](const StateLine& s) { return s.view_mode == mode; }});
  }
  for (const Visit& v : visits) {
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), v.seen)) << v.what;
  }

  // The shot: the target that the frame before painted under the crosshair is re-placed.
  const size_t shot = flight.shot;
  ASSERT_EQ(DumpOf(dumps, shot)[100 * kScreenWidth + 160], kColourTarget);
  const StateLine& at_shot = got[shot];
  const Target& hit = at_shot.targets[static_cast<size_t>(got[shot - 1].seen_target)];
  const Target& hit_before = got[shot - 1].targets[static_cast<size_t>(got[shot - 1].seen_target)];
  EXPECT_TRUE(hit.x == kRestartAtCorner.x + hit_before.dx || hit.x == kRestartAlongEdge.x + hit_before.dx);
  EXPECT_EQ(hit.y, kRestartAtCorner.y + hit_before.dy);
  EXPECT_EQ(at_shot.message, kMessageTargetTerminated);
  EXPECT_EQ(at_shot.laser_timer, kLaserFrames - 1);
  EXPECT_EQ(got[shot + 1].laser_timer, 0);

  // The pictures: the beams under the shot frame's landscape, gone the frame after; the message
  // in red with its padding while its count-down runs, then the blanked line.
  EXPECT_TRUE(LeftBeamShowsInOddColumns(DumpOf(dumps, shot + 1), kColourBeam));
  EXPECT_EQ(CountOf(DumpOf(dumps, shot + 2), kColourBeam), 0);
  for (size_t k = shot + 1; k < shot + kMessageFrames; ++k) {
    SCOPED_TRACE(Str("dump ", k));
    EXPECT_TRUE(LineShows(DumpOf(dumps, k), kMessageTargetTerminated, kColourTarget));
    EXPECT_TRUE(BandIs(DumpOf(dumps, k), 8 * 17, 8 * kMessageWidth - 1, 0));
  }
  EXPECT_TRUE(BandIs(DumpOf(dumps, shot + kMessageFrames), 0, 8 * kBlankedColumns - 1, 0));
  // The frame that first hit the lower limit shows its warning.
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k].message == kMessageGroundContact && got[k].message_timer == kMessageFrames - 1) {
      EXPECT_TRUE(LineShows(DumpOf(dumps, k + 1), kMessageGroundContact, kColourTarget)) << "frame " << k + 1;
      break;
    }
  }
}

TEST(ReplayFlightTest, TheSameSeedAndScriptGiveTheSameStates) {
  fixture::ScratchFolder dir("frames");
  const std::string script = dir.File("script.txt");
  WriteFile(script,
            "40 320 30 - none\n"
            "30 100 100 L none\n"
            "1 320 100 - space\n"
            "20 600 180 R none\n"
            "1 320 100 - m\n"
            "50 320 100 - none\n"
            "1 320 100 - C\n"
            "50 250 20 - none\n");
  const std::string a = dir.File("a.jsonl");
  const std::string b = dir.File("b.jsonl");
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", a)), 0);
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", b)), 0);
  EXPECT_EQ(ReadStates(a).size(), 193U);
  EXPECT_EQ(fixture::ReadWholeFile(a), fixture::ReadWholeFile(b));
}

// Over 10000 frames no target strays further than one step beyond the turn-back lines, and
// every speed component stays in -200..-50 or 50..200.
TEST(ReplayFlightTest, TargetsStayOnTheFieldOverTenThousandFrames) {
  fixture::ScratchFolder dir("frames");
  const std::string script = dir.File("script.txt");
  WriteFile(script, "10000 320 100 - none\n");
  const std::string states = dir.File("states.jsonl");
  ASSERT_EQ(RunTool(Str("--seed 12345 --script ", script, " --state ", states)), 0);
  const std::vector<StateLine> lines = ReadStates(states);
  ASSERT_EQ(lines.size(), 10000U);
  constexpr int32_t kLow = kTurnBackLow - 200;
  constexpr int32_t kHigh = kTurnBackHigh + 200;
  int bounces = 0;
  std::array<Target, 3> last = lines[0].targets;
  for (const StateLine& s : lines) {
    for (size_t i = 0; i < 3; ++i) {
      const Target& t = s.targets[i];
      ASSERT_TRUE(t.x >= kLow && t.x <= kHigh && t.y >= kLow && t.y <= kHigh) << "frame " << s.frame;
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
