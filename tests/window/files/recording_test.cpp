// Tests of the window's recording: what each step took from the devices, written as a script,
// plays back to the same states, keys with their scan codes, the pointer as the driver clamped
// it, and the no-mouse line input that takes several keys in one step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "frontends/common/state_log.h"
#include "frontends/window/files/recording.h"
#include "render_fixture.h"

namespace voxflight::window {
namespace {

constexpr uint32_t kSeed = 4660;

// What the window's devices get before one step: where the pointer is put, the buttons, and
// any number of keystrokes.
struct DeviceInput {
  int x = 320;
  int y = 100;
  bool left = false;
  bool right = false;
  std::vector<Keystroke> keys;
};

// Runs the steps on `game`, recording them; returns the state-log lines of every pass.
std::vector<std::string> FlyAndRecord(Game& game, const std::vector<DeviceInput>& steps,
                                      script::ScriptRecorder& recorder) {
  StepCapture capture;
  std::vector<std::string> states;
  int64_t frame = 0;
  for (const DeviceInput& in : steps) {
    game.machine.mouse.SetPosition(in.x, in.y);
    game.machine.mouse.SetButtons(in.left, in.right);
    for (const Keystroke& k : in.keys) game.machine.keyboard.Push(k);
    capture.Before(game);
    const bool pass = state_log::StepRunsFramePass(game);
    Step(game);
    ++frame;
    capture.After(game, recorder);
    if (pass) states.push_back(state_log::Line(frame, game));
  }
  recorder.Finish();
  return states;
}

std::vector<std::string> Replay(Game& game, const std::string& text, std::vector<FrameInput>* inputs = nullptr) {
  const script::ParseResult parsed = script::ParseScript(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error << "\n" << text;
  script::ScriptPlayer player(parsed.script);
  std::vector<std::string> states;
  FrameInput input;
  int64_t frame = 0;
  while (player.Next(input)) {
    if (inputs != nullptr) inputs->push_back(input);
    ApplyFrameInput(game.machine, input);
    const bool pass = state_log::StepRunsFramePass(game);
    Step(game);
    ++frame;
    if (pass) states.push_back(state_log::Line(frame, game));
  }
  return states;
}

TEST(RecordingTest, PlaysBackToTheSameStatesWithKeysAsTheGameReadThem) {
  const Keystroke backspace{8, 14};
  const Keystroke hash{'#', 0};
  const Keystroke up{0, 0x48};
  std::vector<DeviceInput> steps(4);                  // idle
  steps.push_back({400, 60, false, false, {{'x', 0}, backspace, hash}});  // three keys queued at once
  steps.push_back({400, 60, true, false, {}});        // they are read one a step
  steps.push_back({400, 60, true, true, {}});
  steps.push_back({700, -40, false, true, {up}});     // beyond the range: the driver clamps it
  steps.push_back({100, 150, false, false, {{' ', 0}, {'m', 0}}});
  for (int i = 0; i < 30; ++i) steps.push_back({250, 30, false, false, {}});
  steps.push_back({320, 100, false, false, {{27, 0}}});

  auto flown = fixture::MakeStartedGame(kSeed);
  script::ScriptRecorder recorder(script::Header{kSeed, 0, false});
  const std::vector<std::string> states = FlyAndRecord(*flown, steps, recorder);
  EXPECT_EQ(flown->phase, Phase::kEnded);

  auto replayed = fixture::MakeStartedGame(kSeed);
  std::vector<FrameInput> inputs;
  EXPECT_EQ(Replay(*replayed, recorder.text(), &inputs), states);
  ASSERT_EQ(inputs.size(), steps.size());
  // Frame 5 reads the x, 6 the Backspace with its scan code, 7 the #, 8 the extended key.
  struct Expected {
    size_t frame;
    uint8_t ascii;
    uint8_t scan;
  };
  for (const Expected& e : {Expected{4, 'x', 0}, Expected{5, 8, 14}, Expected{6, '#', 0}, Expected{7, 0, 0x48},
                            Expected{8, ' ', 0}, Expected{9, 'm', 0}}) {
    ASSERT_TRUE(inputs[e.frame].has_key) << e.frame;
    EXPECT_EQ(inputs[e.frame].key.ascii, e.ascii) << e.frame;
    EXPECT_EQ(inputs[e.frame].key.scan, e.scan) << e.frame;
  }
  EXPECT_FALSE(inputs[10].has_key);
  EXPECT_EQ(inputs[7].mouse_x, 630);
  EXPECT_EQ(inputs[7].mouse_y, 0);
  EXPECT_TRUE(inputs[5].left);
  EXPECT_TRUE(inputs[6].right);
  // The recording starts with its seed, and a run of identical frames is one line.
  EXPECT_EQ(recorder.text().rfind("# seed 4660\n", 0), 0u) << recorder.text();
  EXPECT_NE(recorder.text().find("\n29 250 30 - none\n"), std::string::npos) << recorder.text();
}

TEST(RecordingTest, TheLineInputTakesOneKeyAFrameWhenPlayedBack) {
  auto make = [] {
    auto game = std::make_unique<Game>();
    game->machine.mouse.set_present(false);
    StartUp(*game, kSeed);
    return game;
  };
  auto flown = make();
  ASSERT_EQ(flown->phase, Phase::kReadingLine);
  std::vector<DeviceInput> steps(2);
  steps.push_back({320, 100, false, false, {{'a', 0}, {'b', 0}, {8, 14}, {'c', 0}}});
  steps.push_back({});
  steps.push_back({320, 100, false, false, {{13, 28}}});
  script::ScriptRecorder recorder(script::Header{kSeed, 0, true});
  FlyAndRecord(*flown, steps, recorder);
  ASSERT_EQ(flown->phase, Phase::kEnded);
  EXPECT_EQ(flown->line_input.text(), "ac");

  auto replayed = make();
  std::vector<FrameInput> inputs;
  Replay(*replayed, recorder.text(), &inputs);
  EXPECT_EQ(replayed->phase, Phase::kEnded);
  EXPECT_EQ(replayed->line_input.text(), "ac");
  EXPECT_EQ(inputs.size(), 2u + 4u + 1u + 1u);  // two idle, four keys, one idle, Enter
  EXPECT_EQ(replayed->machine.screen.framebuffer(), flown->machine.screen.framebuffer());
  EXPECT_NE(recorder.text().find("# no-mouse"), std::string::npos);
}

}  // namespace
}  // namespace voxflight::window
