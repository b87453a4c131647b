// Recordings that check themselves: the hash, the version and check lines read and refused, the
// recorder's check marks, and the verdict a changed state gets when it is played back.
#include "frontends/common/flight_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "frontends/common/script.h"
#include "render_fixture.h"

namespace voxflight::script {
namespace {

// The span points into the text and copies nothing, so the text must outlive it; the calls here
// pass string literals. The length is the view's, without the literal's closing zero.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(StateHashTest, TheHashIsFnv1a64) {
  // The published test values of the 64-bit FNV-1a hash.
  const std::pair<const char*, uint64_t> cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(Fnv1a64(Bytes(text)), hash) << text;
  // Continuing from a hash is hashing the joined bytes.
  EXPECT_EQ(Fnv1a64(Bytes("bar"), Fnv1a64(Bytes("foo"))), 0x85944171f73967e8ULL);
}

TEST(StateHashTest, EveryPartOfTheStateMovesTheHash) {
  const auto base = fixture::MakeStartedGame(4242);
  const uint64_t before = StateHash(*base);
  // Two games built separately from one seed must hash alike. Otherwise the inequalities below
  // would prove nothing, since any two games would differ.
  EXPECT_EQ(StateHash(*fixture::MakeStartedGame(4242)), before) << "the same state, the same hash";
  struct Change {
    const char* what;
    std::function<void(Game&)> apply;
  };
  // Every entry must really change its value. Flipping a bit with ^= 1 always does, and so does
  // adding 1 to a pixel and wrapping at 255. move_step is a float, which ^= doesn't take, so it is
  // added to. Bit 24 of player_y shows that the upper bytes are hashed too. A new field of the
  // state that StateHash() covers needs an entry here.
  const Change changes[] = {
      {"player_x", [](Game& g) { g.state.player_x ^= 1; }},
      {"player_y high byte", [](Game& g) { g.state.player_y ^= 1 << 24; }},
      {"heading", [](Game& g) { g.state.heading ^= 1; }},
      {"move_step", [](Game& g) { g.state.move_step += 0.5F; }},
      {"turn_step", [](Game& g) { g.state.turn_step ^= 1; }},
      {"vertical_offset", [](Game& g) { g.state.vertical_offset ^= 1; }},
      {"view_mode", [](Game& g) { g.state.view_mode ^= 1; }},
      {"map_shown", [](Game& g) { g.state.map_shown ^= 1; }},
      {"laser_timer", [](Game& g) { g.state.laser_timer ^= 1; }},
      {"seen_target", [](Game& g) { g.state.seen_target ^= 1; }},
      {"message", [](Game& g) { g.state.message = kHitMessage; }},
      {"message_timer", [](Game& g) { g.state.message_timer ^= 1; }},
      {"mouse_left", [](Game& g) { g.state.mouse_left = -1; }},
      {"mouse_x", [](Game& g) { g.state.mouse_x ^= 1; }},
      {"mouse_y", [](Game& g) { g.state.mouse_y ^= 1; }},
      {"key", [](Game& g) { g.state.key = KeyText::Char('m'); }},
      {"extended key", [](Game& g) { g.state.key = KeyText::Extended(75); }},
      {"map_dot_y", [](Game& g) { g.state.map_dot_y ^= 1; }},
      {"a target's dy", [](Game& g) { g.world.targets.targets[2].dy ^= 1; }},
      {"the generator", [](Game& g) { g.rng.set_state(g.rng.state() ^ 1); }},
      {"the picture's last pixel", [](Game& g) { g.machine.screen.SetPixel(kScreenWidth - 1, kScreenHeight - 1, 
                                                                           (g.machine.screen.ReadPixel(kScreenWidth - 1, kScreenHeight - 1) + 1) & 255); }},
  };
  for (const Change& c : changes) {
    // Each change gets a new game from the same seed, so that it is tested alone and not on top of
    // the earlier ones.
    auto game = fixture::MakeStartedGame(4242);
    c.apply(*game);
    EXPECT_NE(StateHash(*game), before) << c.what;
  }
}

struct LineCase {
  // A whole script. The line numbers in the errors count from its first line, comments included.
  std::string text;
  std::string error;  // "" for a good script, else a piece of the error
};

TEST(RecordingLinesTest, VersionAndCheckLinesAreReadOrRefused) {
  // The first number is how many frames the line stands for, so this one line holds three frames,
  // and a check at frame 3 falls at its end.
  const std::string frames = "3 320 100 - none\n";
  const LineCase cases[] = {
      {"# voxflight 1.0 format 2\n" + frames + "# check 3 00000000deadbeef\n", ""},
      {"# voxflight 1.0 format 1\n" + frames, ""},
      {"# voxflight demo over the lake\n" + frames, ""},  // only a comment
      {"# checked by hand\n" + frames, ""},                // a comment, not a check
      {"# voxflight 1.0 format 3\n" + frames, "line 1: the recording's format \"3\" is not one this version reads"},
      {"# voxflight 1.0 format x\n" + frames, "line 1: the recording's format \"x\""},
      {"# voxflight 1.0 format 2\n# voxflight 1.1 format 2\n" + frames, "line 2: a second \"# voxflight\" line"},
      {frames + "# voxflight 1.0 format 2\n", "line 2: \"# voxflight\" after the first frame line (line 1)"},
      {"# check 3 00000000deadbeef\n" + frames, "line 1: a \"# check\" line before the first frame line"},
      {frames + "# check 3 deadbeef\n", "line 2: \"# check 3 deadbeef\": the hash is 16 hex digits"},
      {frames + "# check 3 00000000deadbeeg\n", "the hash is 16 hex digits"},
      {frames + "# check 0 00000000deadbeef\n", "line 2: \"# check 0 00000000deadbeef\" is not \"# check FRAME HASH\""},
      {frames + "# check\n", "is not \"# check FRAME HASH\""},
      {frames + "# check 3 00000000deadbeef\n" + frames + "# check 3 0000000000000001\n",
       "line 4: \"# check 3\" after the check at frame 3 (line 2); checks go by rising frame"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ParseResult r = ParseScript(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << r.error;
    } else {
      // Only a piece of the message is looked for, so a case can give just the part that tells its
      // error from the others.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
  }
  // A good script with the allowed variations: a seed line before the version, an indented check
  // line, and a hash in capital digits.
  const ParseResult good = ParseScript("# seed 5\n# voxflight 1.2.3 format 2\n" + frames + "  # check 3 0123456789ABCDEF\n");
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.script.made_by.version, "1.2.3");
  EXPECT_EQ(good.script.made_by.format, 2);
  ASSERT_EQ(good.script.checks.size(), 1u);
  EXPECT_EQ(good.script.checks[0].frame, 3);
  EXPECT_EQ(good.script.checks[0].hash, 0x0123456789abcdefULL);
  EXPECT_EQ(good.script.checks[0].line_number, 4);
  EXPECT_EQ(good.script.frames(), 3) << "a check line holds no frames";
}

TEST(RecordingLinesTest, TheRecorderNamesItselfAndWritesChecksThatReadBack) {
  std::string check;
  // The hash is padded with zeros to 16 digits. Without the padding its leading zeros would be
  // lost, and the parser refuses a hash that isn't 16 digits long.
  AppendCheck(812, 0x00ab00cd00ef0012ULL, check);
  EXPECT_EQ(check, "# check 812 00ab00cd00ef0012\n");
  ScriptRecorder recorder(Header{7, 0, false});
  // The version line is there as soon as the recorder is made, before any frame is added, because
  // the parser refuses it after the first frame line.
  EXPECT_EQ(recorder.text(), "# seed 7\n# voxflight " + std::string(kProgramVersion) + " format " +
                                 std::to_string(kFormatVersion) + "\n");
  EXPECT_EQ(ParseScript(recorder.text()).script.made_by.version, kProgramVersion);
}

// A flight recorded with its checks: 300 frames that turn, climb and fire, from seed 4242.
std::vector<FrameInput> Inputs() {
  std::vector<FrameInput> inputs;
  for (int i = 0; i < 300; ++i) {
    FrameInput in;
    // The turn changes sides every 50 frames: i / 50 is 0 for frames 0 to 49, which steer right of
    // the rest position by 60, and 1 for frames 50 to 99, which steer left by 40.
    in.mouse_x = static_cast<int16_t>(kMouseRestX + (i / 50 % 2 == 0 ? 60 : -40));
    in.mouse_y = static_cast<int16_t>(kMouseRestY - 30);
    // The button is down for single frames, at i = 0, 37, 74 and so on, so it is released between
    // presses.
    in.left = i % 37 == 0;
    inputs.push_back(in);
  }
  return inputs;
}

std::string Record(const std::vector<FrameInput>& inputs) {
  // The starting state must be the same as in Play(), seed included, or the first check would
  // already differ.
  auto game = fixture::MakeStartedGame(4242);
  ScriptRecorder recorder(Header{4242, 0, false});
  for (const FrameInput& in : inputs) {
    ApplyFrameInput(game->machine, in);
    // The frame is added before the check is offered, so a mark counts the frame just stepped and
    // its hash is of the state after that frame. Play() checks at the same point.
    recorder.Add(in);
    Step(*game);
    recorder.CheckAfterStep(*game);
  }
  recorder.CheckAtEnd(*game);
  recorder.Finish();
  return recorder.text();
}

// Plays `script` from seed 4242 with `change` applied after frame `at`; the verdict.
std::string Play(const Script& script, int64_t at, const std::function<void(Game&)>& change) {
  auto game = fixture::MakeStartedGame(4242);
  ScriptPlayer player(script);
  CheckPlayer checks(script);
  FrameInput in;
  while (player.Next(in)) {
    ApplyFrameInput(game->machine, in);
    Step(*game);
    // The change comes after the step and before the check, so a change at frame 70 is already
    // seen by the check at frame 70. player.frame() is 1 for the first frame played.
    if (player.frame() == at) change(*game);
    // Playing stops at the first check that differs, so the verdict names that one and not a later
    // one.
    if (!checks.AfterFrame(player.frame(), *game)) break;
  }
  // Finds checks that lie beyond the last frame played, which AfterFrame() never reaches.
  checks.AtEnd(player.frame());
  return checks.differs() ? checks.difference() : "verified " + std::to_string(checks.checked());
}

TEST(RecordingCheckTest, AChangeIsReportedAtTheFirstCheckAtOrAfterIt) {
  const ParseResult recorded = ParseScript(Record(Inputs()));
  ASSERT_TRUE(recorded.ok()) << recorded.error;
  std::vector<int64_t> marks;
  for (const Check& c : recorded.script.checks) marks.push_back(c.frame);
  // The regular marks end at 280, since the next one would be 350. The check at 300 comes from
  // CheckAtEnd() and covers the last 20 frames.
  EXPECT_EQ(marks, (std::vector<int64_t>{70, 140, 210, 280, 300})) << "every 70 frames and at the end";

  const std::string differs = "the recording was made by voxflight " + std::string(kProgramVersion) +
                              " and differs from this version at frame ";
  struct Case {
    const char* what;
    int64_t at;
    std::function<void(Game&)> change;
    std::string verdict;
  };
  const auto player_x = [](Game& g) { g.state.player_x ^= 1; };
  const auto generator = [](Game& g) { g.rng.set_state(g.rng.state() ^ 0x100); };
  const auto pixel = [](Game& g) { g.machine.screen.SetPixel(5, 5, (g.machine.screen.ReadPixel(5, 5) + 1) & 255); };
  // A difference is found at the first mark not earlier than the change. Frame 70 is caught at 70,
  // but frame 71 has just missed that mark and shows at 140; frame 281 is seen only by the end
  // check at 300. The untouched flight passes all five checks, which shows that playing back
  // repeats the recording.
  const Case cases[] = {
      {"untouched", 0, [](Game&) {}, "verified 5"},
      {"the position at frame 1", 1, player_x, differs + "70"},
      {"the position at a check's frame", 70, player_x, differs + "70"},
      {"the position just after a check", 71, player_x, differs + "140"},
      {"the generator at frame 139", 139, generator, differs + "140"},
      {"the position in the last frame", 300, player_x, differs + "300"},
      {"the position after the last full second", 281, player_x, differs + "300"},
      {"a pixel at a check's frame", 210, pixel, differs + "210"},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(recorded.script, c.at, c.change), c.verdict) << c.what;
}

TEST(RecordingCheckTest, RecordingsWithoutChecksOrCutShort) {
  const std::string text = Record(Inputs());
  // Today's recordings, without a version or checks, play to their end with nothing to compare.
  std::string old;
  for (size_t start = 0; start < text.size();) {
    // The end includes the newline, so the kept lines can be joined as they are. The text must end
    // in a newline: otherwise find() gives npos, npos + 1 is 0, and the walk would begin again.
    const size_t end = text.find('\n', start) + 1;
    const std::string_view line(text.data() + start, end - start);
    // The seed and the frame lines are kept, so the flight itself is unchanged and only the
    // version and the checks are gone.
    if (!line.starts_with("# check") && !line.starts_with("# voxflight")) old += line;
    start = end;
  }
  const ParseResult without = ParseScript(old);
  ASSERT_TRUE(without.ok()) << without.error;
  EXPECT_TRUE(without.script.checks.empty());
  EXPECT_EQ(without.script.frames(), 300);
  EXPECT_EQ(Play(without.script, 0, [](Game&) {}), "verified 0");
  // A recording whose frames end before a check it holds cannot prove that check.
  ParseResult cut = ParseScript(text);
  ASSERT_TRUE(cut.ok());
  // Takes one frame from the last line but leaves the checks alone, so 299 frames are played while
  // a check at frame 300 remains.
  cut.script.lines.back().count -= 1;
  EXPECT_EQ(Play(cut.script, 0, [](Game&) {}),
            "the recording was made by voxflight " + std::string(kProgramVersion) +
                " and differs from this version at frame 299, where the flight ends before its check at frame 300");
}

TEST(RecordingCheckTest, AStepOfSeveralFramesIsCheckedAtTheFirstStepPastTheMark) {
  auto game = fixture::MakeStartedGame(1);
  ScriptRecorder recorder(Header{1, 0, true});
  int64_t frames = 0;
  std::vector<int64_t> marks;
  // Steps of 3 frames each, as the no-mouse line input's steps can be.
  for (int step = 0; step < 60; ++step) {
    // Three frames are added for each single call of CheckAfterStep(), so the frame count jumps
    // over marks that aren't multiples of 3. The game is never stepped, as only the places of the
    // checks matter here.
    for (int k = 0; k < 3; ++k) recorder.Add(FrameInput{});
    frames += 3;
    recorder.CheckAfterStep(*game);
  }
  recorder.CheckAtEnd(*game);
  recorder.CheckAtEnd(*game);  // a second end check at the same frame is not written
  // Snapshot() gives the text without a call of Finish(). The loop reaches the checks by plain
  // member access on the temporary result, which keeps that result alive until the loop ends; a
  // function returning a reference would not.
  for (const Check& c : ParseScript(recorder.Snapshot()).script.checks) marks.push_back(c.frame);
  // The count of 70 starts again from the check last written. The first step at or past 70 ends at
  // frame 72, the next mark is then 142 and is met at 144, and the one after, 214, lies beyond the
  // end, so 180 is the end check.
  EXPECT_EQ(marks, (std::vector<int64_t>{72, 144, 180})) << frames;
}

}  // namespace
}  // namespace voxflight::script
