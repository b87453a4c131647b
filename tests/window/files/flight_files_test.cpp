// Tests of the window's flight files: a recording to play back read and checked against the
// command line's seed, and recordings and state logs written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/program.h"
#include "frontends/common/flight_script.h"
#include "frontends/common/flight_check.h"
#include "frontends/window/files/flight_files.h"
#include "render_fixture.h"
#include "scratch_folder.h"
#include "script_rules.h"

namespace voxflight::window {
namespace {

namespace fs = std::filesystem;

// Checks the files a flight reads and writes, using real files in a scratch folder. Hand-written
// flights go through the loader, which must accept them or name the fault. Paths that would
// collide are refused before a flight begins. Recordings and state logs are driven as a pair of
// calls around each step and closed by a finish call, which is when the files appear or a write
// failure is reported.
class FlightFilesTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = scratch_.File(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before the path is returned.
    std::ofstream(path) << text;
    return path;
  }

  fixture::ScratchFolder scratch_{"flight"};
  // Declared after scratch_ because members are initialised in declaration order and this one
  // reads the folder's path.
  const std::string dir_ = scratch_.path().string();
};

TEST_F(FlightFilesTest, PlaybackIsReadAndItsSeedChecked) {
  // The frame counts 3 and 1 add up to the 4 frames expected below. The last line holds a key
  // given by character code and scan code.
  const std::string good = File("good.txt", "# seed 77\n# no-mouse\n3 320 100 - none\n1 320 100 - code:8/scan:14\n");
  struct Case {
    std::string path;
    std::optional<uint32_t> seed_option;
    const char* error;  // "" for none, else a part of the message
  };
  const Case cases[] = {
      {good, std::nullopt, ""},
      {good, 77, ""},
      {good, 78, "--seed 78 disagrees with the flight's \"# seed 77\""},
      {File("bad.txt", "# seed 1\n3 320 100 - nokey\n"), std::nullopt, "line 2"},
      {dir_ + "/missing.txt", std::nullopt, "missing.txt"},
  };
  // The script is new for each case, so nothing read by an earlier one can satisfy the checks.
  for (const Case& c : cases) {
    script::Script script;
    const std::string error = script::LoadFlight(c.path, c.seed_option, script);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.path;
      EXPECT_EQ(script.header.seed, std::optional<uint32_t>(77));
      EXPECT_TRUE(script.header.no_mouse);
      EXPECT_EQ(script.frames(), 4);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// The rules every host reads by, through the loader the window plays a recording back with.
TEST_F(FlightFilesTest, PlaybackFollowsTheSharedScriptRules) {
  for (const fixture::ScriptRule& rule : fixture::ScriptRules()) {
    SCOPED_TRACE(rule.name);
    const std::string path = File(rule.name + ".txt", rule.text);
    script::Script script;
    const std::string error = script::LoadFlight(path, rule.host_seed, script);
    if (rule.accepted()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(script.header.seed, rule.seed);
      EXPECT_EQ(script.frames(), rule.frames);
    }
    // Each piece is looked for separately, so a rule fixes what the message must mention without
    // fixing its whole wording.
    for (const std::string& piece : rule.error) EXPECT_NE(error.find(piece), std::string::npos) << error;
  }
}

// Two of the window's files that are one file: refused before anything is read or written.
TEST_F(FlightFilesTest, FilesThatOverwriteEachOtherAreRefused) {
  const std::string keep = File("keep.txt", "# seed 5\n20 320 100 - none\n");
  const std::string settings = File("settings.ini", "crosshair = true\n");
  fs::create_directory(dir_ + "/sub");
  // The link gives keep.txt a second name, so comparing the path texts would miss that clash. The
  // second link does the same for the null device, where sharing is allowed.
  fs::create_symlink(keep, dir_ + "/link.txt");
  fs::create_symlink("/dev/null", dir_ + "/null-link");
  using Opt = std::optional<std::string>;
  struct Case {
    const char* name;
    Opt playback, record, state, settings_path;
    std::string error;  // "" when accepted, else a part of the line
  };
  // r.txt is not made by this test, so the two spellings of it must be matched without the file
  // being there. A clash needs at least one writer: playing back the settings file is accepted
  // because both uses read it. Output to the null device may be shared, by its own name or through
  // a link.
  const Case cases[] = {
      {"RecordOverPlayback", keep, keep, {}, {}, "--record " + keep + " is the recording --playback plays"},
      {"StateOverPlayback", keep, {}, keep, {}, "--state " + keep + " is the recording --playback plays"},
      {"RecordAndState", {}, dir_ + "/r.txt", dir_ + "/sub/../r.txt", {}, "--record and --state are the same file"},
      {"ThroughALink", dir_ + "/link.txt", keep, {}, {}, "is the recording --playback plays"},
      {"RecordOverSettings", {}, settings, {}, settings, "--record " + settings + " is the settings file"},
      {"PlaybackOfTheSettingsFileOnlyReads", settings, {}, {}, settings, ""},
      {"DistinctFiles", keep, dir_ + "/r.txt", dir_ + "/s.jsonl", settings, ""},
      {"NullDeviceTwice", {}, "/dev/null", "/dev/null", {}, ""},
      {"NullDeviceByLink", {}, dir_ + "/null-link", "/dev/null", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = CheckFileClashes(c.playback, c.record, c.state, c.settings_path);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  // The check itself must leave the flight untouched, even in the cases where it was named as an
  // output.
  EXPECT_EQ(fixture::ReadWholeFile(keep), "# seed 5\n20 320 100 - none\n");
}

TEST_F(FlightFilesTest, RecordingAndStatesAreWrittenWholeAtTheEnd) {
  auto game = fixture::MakeStartedGame(4660);
  const std::string recording_path = dir_ + "/flight.txt";
  const std::string state_path = dir_ + "/states.jsonl";
  FlightRecording recording(recording_path, 4660, false);
  StateFile states(state_path);
  ASSERT_EQ(recording.error(), "");
  ASSERT_EQ(states.error(), "");
  for (int i = 0; i < 5; ++i) {
    // Pushed before the recorder's first call of the fourth step, so the key belongs to that step.
    // The five steps therefore become three lines: 3 idle frames, 1 with the m, 1 idle.
    if (i == 3) game->machine.keyboard.PushChar('m');
    recording.BeforeStep(*game);
    states.BeforeStep(*game);
    Step(*game);
    recording.AfterStep(*game);
    // State-log frames count from 1 while the loop counts from 0.
    states.AfterStep(i + 1, *game);
  }
  // Nothing is in place until the end: no half-written file while the game runs.
  EXPECT_FALSE(fs::exists(recording_path));
  EXPECT_FALSE(fs::exists(state_path));
  EXPECT_EQ(recording.Finish(*game), "");
  EXPECT_EQ(states.Finish(), "");
  const std::string text = fixture::ReadWholeFile(recording_path);
  // Compared up to the check line, whose hash depends on the game's state and is tested through
  // the parser below.
  EXPECT_EQ(text.substr(0, text.find("# check")), "# seed 4660\n# voxflight " + std::string(script::kProgramVersion) +
                                                      " format 2\n3 320 100 - none\n1 320 100 - m\n1 320 100 - none\n");
  // The flight's end is checked: one check line, for the state the game ended in.
  const script::ParseResult read = script::ParseScript(text);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.script.checks.size(), 1u);
  EXPECT_EQ(read.script.checks[0].frame, 5);
  // The game has not been stepped since Finish, so hashing it here gives the state the recording
  // ended on.
  EXPECT_EQ(read.script.checks[0].hash, script::StateHash(*game));
  const std::string log = fixture::ReadWholeFile(state_path);
  // One newline for each of the five steps also proves that the last line is terminated.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
  EXPECT_EQ(log.rfind("{\"frame\":1,", 0), 0u) << log.substr(0, 40);
}

TEST_F(FlightFilesTest, FailuresSayWhichFileAndWhy) {
  struct Case {
    std::string path;
    bool fails_at_start;
    const char* reason;
  };
  // A missing folder and a path that is itself a folder are noticed on construction. /dev/full
  // opens normally and refuses the data, so that failure can't show before Finish.
  const Case cases[] = {
      {dir_ + "/no/such/folder/flight.txt", true, "No such file or directory"},
      {"/dev/full", false, "No space left on device"},
      {dir_, true, "Is a directory"},
  };
  auto game = fixture::MakeStartedGame(1);
  for (const Case& c : cases) {
    FlightRecording recording(c.path, 1, false);
    EXPECT_EQ(!recording.error().empty(), c.fails_at_start) << c.path;
    // The step calls are made even after a failed start: they must tolerate it, and Finish must
    // still return the error with path and reason.
    recording.BeforeStep(*game);
    recording.AfterStep(*game);
    const std::string error = recording.Finish(*game);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // No temporary left in the folder written to.
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace voxflight::window
