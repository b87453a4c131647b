// Whole games through the replay tool: a scripted flight that reaches every limit and shoots a
// target, seen in its state log and its pictures; the same states from the same seed and
// script; and targets that stay on the field over a long run. The state log is read as JSON,
// each line's fields by the names the log gives them.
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

#include "play/messages.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "platform/font.h"
#include "pass_fixture.h"
#include "render_fixture.h"
#include "scratch_folder.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

using fixture::Pixel;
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

using StateLine = nlohmann::json;

int Field(const StateLine& s, const char* name) { return s.at(name).get<int>(); }
std::string MessageOf(const StateLine& s) { return s.at("message").get<std::string>(); }
Target TargetIn(const StateLine& s, size_t i) {
  const nlohmann::json& t = s.at("targets").at(i);
  return {t.at(0).get<int32_t>(), t.at(1).get<int32_t>(), t.at(2).get<int32_t>(), t.at(3).get<int32_t>()};
}

// The state log: one JSON object a line. A line that is not one fails the test that reads it.
std::vector<StateLine> ReadStates(const std::string& path) {
  std::vector<StateLine> out;
  std::istringstream in(fixture::ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    try {
      out.push_back(nlohmann::json::parse(line));
    } catch (const nlohmann::json::exception& e) {
      ADD_FAILURE() << "state line " << out.size() + 1 << ": " << e.what() << "\n  " << line;
      break;
    }
  }
  return out;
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

TEST(ReplayFlightTest, AScriptedFlightReachesEveryLimitAndHitsATarget) {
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

  // One hit, the shot's.
  const auto hits = std::count_if(got.begin(), got.end(), [](const StateLine& s) {
    return MessageOf(s) == kMessageTargetTerminated && Field(s, "message_timer") == kMessageFrames - 1;
  });
  EXPECT_EQ(hits, 1);

  // Along the way the flight went where it meant to.
  struct Visit {
    std::string what;
    std::function<bool(const StateLine&)> seen;
  };
  std::vector<Visit> visits = {
      {"the ground contact warning set",
       [](const StateLine& s) {
         return MessageOf(s) == kMessageGroundContact && Field(s, "message_timer") == kMessageFrames - 1;
       }},
      {"the radar warning set",
       [](const StateLine& s) {
         return MessageOf(s) == kMessageRadarDetection && Field(s, "message_timer") == kMessageFrames - 1;
       }},
      {"the lowest horizon", [](const StateLine& s) { return Field(s, "vertical_offset") == kLowestHorizon; }},
      {"the highest horizon", [](const StateLine& s) { return Field(s, "vertical_offset") == kHighestHorizon; }},
      {"the map hidden", [](const StateLine& s) { return Field(s, "map_shown") == 0; }},
  };
  for (int mode = 1; mode <= 8; ++mode) {
    visits.push_back({Str("mode ", mode), [mode](const StateLine& s) { return Field(s, "view_mode") == mode; }});
  }
  for (const Visit& v : visits) {
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), v.seen)) << v.what;
  }

  // The shot: the target that the frame before painted under the crosshair is re-placed.
  const size_t shot = flight.shot;
  ASSERT_EQ(DumpOf(dumps, shot)[100 * kScreenWidth + 160], kColourTarget);
  const StateLine& at_shot = got[shot];
  const auto seen = static_cast<size_t>(Field(got[shot - 1], "seen_target"));
  const Target hit = TargetIn(at_shot, seen);
  const Target hit_before = TargetIn(got[shot - 1], seen);
  EXPECT_TRUE(hit.x == kRestartAtCorner.x + hit_before.dx || hit.x == kRestartAlongEdge.x + hit_before.dx);
  EXPECT_EQ(hit.y, kRestartAtCorner.y + hit_before.dy);
  EXPECT_EQ(MessageOf(at_shot), kMessageTargetTerminated);
  EXPECT_EQ(Field(at_shot, "laser_timer"), kLaserFrames - 1);
  EXPECT_EQ(Field(got[shot + 1], "laser_timer"), 0);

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
    if (MessageOf(got[k]) == kMessageGroundContact && Field(got[k], "message_timer") == kMessageFrames - 1) {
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
  std::array<Target, 3> last{};
  for (size_t i = 0; i < 3; ++i) last[i] = TargetIn(lines[0], i);
  for (const StateLine& s : lines) {
    const int frame = Field(s, "frame");
    for (size_t i = 0; i < 3; ++i) {
      const Target t = TargetIn(s, i);
      ASSERT_TRUE(t.x >= kLow && t.x <= kHigh && t.y >= kLow && t.y <= kHigh) << "frame " << frame;
      for (const int32_t v : {t.dx, t.dy}) {
        ASSERT_TRUE((v >= -200 && v <= -50) || (v >= 50 && v <= 200)) << "frame " << frame << " speed " << v;
      }
      bounces += (t.dx != last[i].dx || t.dy != last[i].dy) ? 1 : 0;
      last[i] = t;
    }
  }
  EXPECT_GT(bounces, 30);
}

}  // namespace
}  // namespace voxflight
