// Scripts and recordings: every key form read and written back, the header lines, bad keys,
// and random flights through the recorder and the parser giving back the same frames.
#include "frontends/common/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "script_rules.h"

namespace voxflight::script {
namespace {

// Both bytes are printed as decimal numbers, since std::to_string takes them as integers, so
// unprintable keys still read well in a failure message. Space comes out as "{32, 57}". Comparing
// two of these strings compares both fields at once.
std::string Describe(const Keystroke& k) {
  std::string text = "{";
  text += std::to_string(k.ascii);
  text += ", ";
  text += std::to_string(k.scan);
  return text + "}";
}

// The keystroke a one-line script with `key` gives, or an error.
ParseResult ParseKeyLine(const std::string& key) { return ParseScript("1 320 100 - " + key + "\n"); }

// `text` and `shortest` differ where several spellings give one keystroke: "code:65" and "A" both
// mean {65, 0}, and a writer picks "A".
struct KeyCase {
  const char* text;      // the text in a script
  Keystroke key;         // what it gives
  const char* shortest;  // what a writer writes for that keystroke
};

// Each row is checked in both directions: `text` is parsed and compared with `key`, then `key` is
// formatted and compared with `shortest`. A form that carries a scan code is distinct from one
// without it, so {27, 1} is written "esc" but {27, 0} stays "code:27".
TEST(ScriptKeyTest, EveryFormReadsAsItsKeystrokeAndIsWrittenShortest) {
  const KeyCase cases[] = {
      {"space", {' ', 0x39}, "space"},
      {"esc", {27, 0x01}, "esc"},
      {"enter", {13, 0x1C}, "enter"},
      {"x", {'x', 0}, "x"},
      {"~", {'~', 0}, "~"},
      {"ext:75", {0, 75}, "ext:75"},
      {"code:35", {'#', 0}, "code:35"},           // the comment mark as a key
      {"code:8/scan:14", {8, 14}, "code:8/scan:14"},  // Backspace as a keyboard gives it
      {"code:8", {8, 0}, "code:8"},
      {"code:0/scan:75", {0, 75}, "ext:75"},       // the same keystroke as ext:75
      {"code:65", {'A', 0}, "A"},
      {"code:65/scan:0", {'A', 0}, "A"},
      {"code:65/scan:30", {'A', 30}, "code:65/scan:30"},  // a letter with its scan code
      {"code:32", {' ', 0}, "code:32"},            // a blank without Space's scan code
      {"code:32/scan:57", {' ', 0x39}, "space"},
      {"code:27", {27, 0}, "code:27"},             // not esc: that one carries scan 1
      {"code:13/scan:28", {13, 0x1C}, "enter"},
      {"code:255/scan:255", {255, 255}, "code:255/scan:255"},
      {"code:0/scan:0", {0, 0}, "code:0/scan:0"},
      {"code:007", {7, 0}, "code:7"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ParseResult r = ParseKeyLine(c.text);
    ASSERT_TRUE(r.ok()) << r.error;
    // The fatal checks come first because the next line indexes lines[0], which must exist.
    ASSERT_EQ(r.script.lines.size(), 1u);
    const FrameInput& in = r.script.lines[0].input;
    ASSERT_TRUE(in.has_key);
    EXPECT_EQ(Describe(in.key), Describe(c.key));
    // The expected keystroke is formatted here, not the parsed one, so an error in the parser
    // cannot hide or cause one in the writer.
    EXPECT_EQ(FormatKey(c.key).view(), c.shortest);
  }
}

struct TypedCase {
  uint8_t ascii;         // a character a host takes from the keyboard
  const char* recorded;  // how a recording writes the keystroke the host pushes for it
};

// TypedKeystroke() gets a bare character and has to supply the scan code itself. Space, Esc and
// Enter need theirs to be recorded by name: {32, 57} is "space", while {32, 0} would be "code:32".
// Letters and digits keep scan 0, because "x" stands for {'x', 0} and a scan code would force the
// long form.
TEST(ScriptKeyTest, TypedCharactersCarryTheirKeysScanCodesAndRecordByName) {
  const TypedCase cases[] = {
      {' ', "space"}, {27, "esc"}, {13, "enter"},
      {8, "code:8/scan:14"},  // Backspace and Tab have no names, but their scan codes
      {9, "code:9/scan:15"},
      {'x', "x"}, {'Y', "Y"}, {'8', "8"}, {'+', "+"},  // a layout gives these their scan codes
      {'#', "code:35"},       // the comment mark
      {127, "code:127"},
  };
  for (const TypedCase& c : cases) {
    // Cast to int so that the trace shows a number such as 27 rather than a raw control character.
    SCOPED_TRACE(static_cast<int>(c.ascii));
    const Keystroke key = TypedKeystroke(c.ascii);
    EXPECT_EQ(key.ascii, c.ascii);
    EXPECT_EQ(FormatKey(key).view(), c.recorded);
    // What the recording names is exactly what was pushed.
    const ParseResult r = ParseKeyLine(c.recorded);
    ASSERT_TRUE(r.ok()) << r.error;
    // Compares the whole keystroke, scan code included, so a recording that lost the scan code
    // would fail here even though the character matched.
    EXPECT_EQ(Describe(r.script.lines[0].input.key), Describe(key));
  }
}

// Every one of the 65536 keystrokes is written in a form that reads back as exactly it, and one
// that is never longer than the general form.
TEST(ScriptKeyTest, EveryKeystrokeRoundTrips) {
  // The counters are int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int ascii = 0; ascii < 256; ++ascii) {
    for (int scan = 0; scan < 256; ++scan) {
      const Keystroke key{static_cast<uint8_t>(ascii), static_cast<uint8_t>(scan)};
      // The text is copied into a string within this statement, so `form` does not depend on how
      // long the object behind view() lives.
      const std::string form(FormatKey(key).view());
      const ParseResult r = ParseKeyLine(form);
      // Fatal checks stop at the first bad keystroke; otherwise one mistake in the writer could
      // print tens of thousands of failures.
      ASSERT_TRUE(r.ok()) << Describe(key) << " as '" << form << "': " << r.error;
      ASSERT_EQ(Describe(r.script.lines[0].input.key), Describe(key)) << form;
      // The general form can spell any pair, so it is the upper bound. {8, 14} has nothing shorter
      // and reaches it exactly with "code:8/scan:14", hence less than or equal.
      const std::string general = "code:" + std::to_string(ascii) + "/scan:" + std::to_string(scan);
      ASSERT_LE(form.size(), general.size()) << form;
      // Characters 33 to 126 without a scan code must be written as themselves. '#' is left out
      // because it marks a comment and is written "code:35"; a blank is left out because it
      // separates fields and is written "code:32".
      if (scan == 0 && ascii > ' ' && ascii < 127 && ascii != '#') {
        ASSERT_EQ(form.size(), 1u) << form;
      }
    }
  }
}

// `expected` is a piece of the message, not all of it, so some rows stop before the range. The
// lower bound depends on the form: "code:0" alone is refused, although zero is allowed for the
// character when a scan code follows, as in "code:0/scan:75".
TEST(ScriptKeyTest, BadKeysSayWhichPartIsWrong) {
  const struct {
    const char* key;
    const char* expected;
  } cases[] = {
      {"code:300", "the character code of code:C is a whole number 1..255"},
      {"code:0", "the character code of code:C is a whole number 1..255"},
      {"code:-1", "the character code of code:C"},
      {"code:", "the character code of code:C"},
      {"code:1e2", "the character code of code:C"},
      {"code:256/scan:1", "the character code of code:C/scan:S is a whole number 0..255"},
      {"code:65/scan:256", "the scan code of code:C/scan:S is a whole number 0..255"},
      {"code:65/scan:", "the scan code of code:C/scan:S"},
      {"code:65/", "after code:C/ comes scan:S"},
      {"code:65/ext:3", "after code:C/ comes scan:S"},
      {"ext:0", "the scan code of ext:S is a whole number 1..255"},
      {"ext:256", "the scan code of ext:S"},
      {"shift", "is not a key (none, space, esc, enter, a printable character, ext:S, code:C or code:C/scan:S)"},
      {"xy", "is not a key"},
      {"\xc3\xa9", "not a text line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const ParseResult r = ParseScript(std::string("# keys\n\n1 320 100 - ") + c.key + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("line 3: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    // The non-ASCII row is refused as a line, before its key is judged, so its message is not
    // required to quote the key.
    if (std::string(c.expected) != "not a text line") {
      EXPECT_NE(r.error.find(std::string("KEY \"") + c.key + "\""), std::string::npos) << r.error;
    }
  }
}

// `seed_line` is the 1-based line that held the seed, or 0 when there was none. `error` is the
// start of the message, and rows with an error leave the other results unchecked.
struct HeaderCase {
  const char* name;
  const char* text;
  std::optional<uint32_t> seed;
  int seed_line;
  bool no_mouse;
  const char* error;  // "" when the script is good
};

// The keyword has to stand whole: "# seeds 5", "# seed: 3" and "# no-mouse path" are plain
// comments, while "# seed" followed by anything but one number in range is an error. Blanks around
// the mark and a trailing carriage return are tolerated. A second seed line is refused even when
// it repeats the same number.
TEST(ScriptHeaderTest, SeedAndNoMouseLinesBeforeTheFirstFrame) {
  const HeaderCase cases[] = {
      {"Seed", "# seed 4242\n1 320 100 - x\n", 4242, 1, false, ""},
      {"SeedAfterOtherComments", "# a flight\n\n  #  seed   7  \r\n1 320 100 - x\n", 7, 3, false, ""},
      {"NoBlankAfterMark", "#seed 0\n", 0, 1, false, ""},
      {"LargestSeed", "# seed 16777215\n", 16777215, 1, false, ""},
      {"NoMouse", "# no-mouse\n# seed 3\n1 320 100 - x\n", 3, 2, true, ""},
      {"NoHeader", "# seeds 5\n# no-mouse path\n# seed: 3\n1 320 100 - x\n", std::nullopt, 0, false, ""},
      {"AfterTheFirstFrameAPlainComment", "1 320 100 - x\n# seeds 5\n# no-mouse path\n", std::nullopt, 0, false, ""},
      {"SeedNotANumber", "# seed abc\n", std::nullopt, 0, false, "line 1: # seed \"abc\" is not a whole number 0..16777215"},
      {"SeedTooLarge", "# seed 16777216\n", std::nullopt, 0, false, "line 1: # seed \"16777216\""},
      {"SeedWithoutNumber", "\n# seed\n", std::nullopt, 0, false, "line 2: # seed \"\""},
      {"SeedWithMore", "# seed 12 frames\n", std::nullopt, 0, false, "line 1: # seed \"12 frames\""},
      {"SeedWithTabs", "# seed 1\t\t2\n", std::nullopt, 0, false, "line 1: # seed \"1  2\" is"},  // one printable line
      {"TwoSeeds", "# seed 1\n# seed 1\n", std::nullopt, 0, false, "line 2: a second \"# seed\" line (the first is line 1)"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult r = ParseScript(c.text);
    if (*c.error != '\0') {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.script.header.seed, c.seed);
    EXPECT_EQ(r.script.header.seed_line, c.seed_line);
    EXPECT_EQ(r.script.header.no_mouse, c.no_mouse);
  }
}

TEST(ScriptHeaderTest, HeaderIsWrittenAsItIsRead) {
  // Seed 0 is among the cases because it must stay distinct from having no seed. The seed_line
  // field is not compared: it is 0 in these headers, but parsing fills it in from the line where
  // the seed was found.
  for (const Header& h : {Header{}, Header{4242, 0, false}, Header{std::nullopt, 0, true}, Header{0, 0, true}}) {
    const ParseResult r = ParseScript(FormatHeader(h));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.script.header.seed, h.seed);
    EXPECT_EQ(r.script.header.no_mouse, h.no_mouse);
    EXPECT_TRUE(r.script.lines.empty());
  }
  EXPECT_EQ(FormatHeader(Header{4242, 0, true}).rfind("# seed 4242\n", 0), 0u) << "the seed comes first";
}

// --- Recording ---

// A flight of `frames` frames that holds each input for a while, as a player does, with every
// kind of key and pointer position in it.
std::vector<FrameInput> RandomFlight(uint32_t seed, int frames) {
  std::mt19937 rng(seed);
  // Plain remainder is used instead of a standard distribution, whose results may differ between
  // libraries; mt19937 itself is fixed by the standard. A seed therefore gives the same flight
  // everywhere. `n` must be greater than zero.
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::vector<FrameInput> flight;
  FrameInput in;
  while (static_cast<int>(flight.size()) < frames) {
    // Each field is redrawn with its own chance and otherwise keeps its value, so neighbouring
    // draws often agree. That gives the recorder equal frames to merge across holds as well as
    // within them.
    if (below(3) == 0) in.mouse_x = below(kMouseLargestX + 1);
    if (below(3) == 0) in.mouse_y = below(kMouseLargestY + 1);
    if (below(5) == 0) in.left = !in.left;
    if (below(7) == 0) in.right = !in.right;
    in.has_key = below(4) == 0;
    in.key = in.has_key ? Keystroke{static_cast<uint8_t>(below(256)), static_cast<uint8_t>(below(256))} : Keystroke{};
    // Three draws in four last a single frame, the rest 1 to 200. A hold of 50 that starts with a
    // key gives one frame with the key and 49 without it. The size check in the loop cuts the last
    // hold so that the flight has exactly `frames` entries.
    const int hold = below(4) == 0 ? 1 + below(200) : 1;
    for (int k = 0; k < hold && static_cast<int>(flight.size()) < frames; ++k) {
      flight.push_back(in);
      in.has_key = false;  // a key arrives in one frame only
      in.key = {};
    }
  }
  return flight;
}

// Collects what Next() delivers until it returns false, and checks that the player's own frame
// counter agrees with the number of frames handed out.
std::vector<FrameInput> Play(const Script& script) {
  std::vector<FrameInput> frames;
  ScriptPlayer player(script);
  FrameInput in;
  while (player.Next(in)) frames.push_back(in);
  EXPECT_EQ(player.frame(), static_cast<int64_t>(frames.size()));
  return frames;
}

// The same flight goes into a recorder that keeps its text and one that passes it to a sink. Both
// texts must match, and the parsed result must play back as the original flight. The header varies
// with the seed: even seeds set no_mouse, odd ones do not.
TEST(ScriptRecorderTest, RandomFlightsReadBackFrameForFrame) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<FrameInput> flight = RandomFlight(seed, 3000);
    const Header header{seed * 1000, 0, seed % 2 == 0};
    ScriptRecorder in_memory(header);
    std::string streamed;
    ScriptRecorder to_sink(header, [&](std::string_view block) {
      streamed += block;
      return true;
    });
    for (const FrameInput& in : flight) {
      in_memory.Add(in);
      to_sink.Add(in);
    }
    // The snapshot is taken while the recording is still open, so it has to include the run of
    // frames that has not ended yet. A separate recorder supplies the finished text, which leaves
    // `in_memory` unfinished and also shows that taking a snapshot does not disturb it.
    EXPECT_EQ(in_memory.Snapshot(), [&] {
      ScriptRecorder copy(header);
      for (const FrameInput& in : flight) copy.Add(in);
      copy.Finish();
      return copy.text();
    }()) << "a snapshot is the text Finish() would give";
    ASSERT_TRUE(in_memory.Finish());
    ASSERT_TRUE(to_sink.Finish());
    EXPECT_EQ(in_memory.frames(), 3000);
    EXPECT_EQ(streamed, in_memory.text()) << "the sink gets the same text, block by block";

    const ParseResult r = ParseScript(in_memory.text());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.script.header.seed, header.seed);
    EXPECT_EQ(r.script.header.no_mouse, header.no_mouse);
    EXPECT_EQ(r.script.frames(), 3000);
    const std::vector<FrameInput> back = Play(r.script);
    ASSERT_EQ(back.size(), flight.size());
    for (size_t i = 0; i < flight.size(); ++i) ASSERT_EQ(back[i], flight[i]) << "frame " << i;
    // Run-length encoded: no two neighbouring lines hold the same input.
    for (size_t i = 1; i < r.script.lines.size(); ++i) {
      // Playback alone would not notice a run split in two: "2 ..." followed by "3 ..." with equal
      // input plays the same as "5 ...". This check catches that.
      ASSERT_FALSE(r.script.lines[i].input == r.script.lines[i - 1].input) << "line " << r.script.lines[i].line_number;
    }
  }
}

// The key frame interrupts the still frames, so they give a line of 5 and later a line of 1
// instead of one line of 6. Lines are merged only with their direct neighbour.
TEST(ScriptRecorderTest, IdenticalFramesMakeOneLine) {
  ScriptRecorder recorder(Header{77, 0, false});
  FrameInput still;
  FrameInput key = still;
  key.has_key = true;
  key.key = {'#', 0};
  FrameInput turning = still;
  turning.mouse_x = 630;
  // Both buttons held at once are written together as "LR"; no button is written "-".
  turning.left = turning.right = true;
  for (int i = 0; i < 5; ++i) recorder.Add(still);
  recorder.Add(key);
  recorder.Add(still);
  for (int i = 0; i < 2; ++i) recorder.Add(turning);
  // A key that is not there does not tell two frames apart.
  FrameInput stale = still;
  stale.key = {'q', 9};
  recorder.Add(still);
  recorder.Add(stale);
  ASSERT_TRUE(recorder.Finish());
  // The whole text is compared, so this also fixes the order of the header lines and the field
  // order: count, x, y, buttons, key.
  EXPECT_EQ(recorder.text(),
            "# seed 77\n"
            "# voxflight " + std::string(kProgramVersion) + " format 2\n"
            "5 320 100 - none\n"
            "1 320 100 - code:35\n"
            "1 320 100 - none\n"
            "2 630 100 LR none\n"
            "2 320 100 - none\n");
}

// The failure has to stick: ok() is already false before Finish(), and Finish() reports it again
// without calling the sink once more.
TEST(ScriptRecorderTest, AFailingSinkFailsTheRecording) {
  int calls = 0;
  ScriptRecorder recorder(Header{}, [&](std::string_view) {
    ++calls;
    return false;
  });
  const std::vector<FrameInput> flight = RandomFlight(5, 20000);  // several blocks' worth
  for (const FrameInput& in : flight) recorder.Add(in);
  EXPECT_FALSE(recorder.ok());
  EXPECT_FALSE(recorder.Finish());
  EXPECT_EQ(calls, 1) << "nothing more is handed over after the first failure";
}

// Stopping before the first frame must still leave a readable script: it parses without error, has
// zero frames and keeps its seed.
TEST(ScriptRecorderTest, EmptyRecordingIsAHeaderOnly) {
  ScriptRecorder recorder(Header{9, 0, true});
  ASSERT_TRUE(recorder.Finish());
  const ParseResult r = ParseScript(recorder.text());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.script.frames(), 0);
  EXPECT_EQ(r.script.header.seed, 9u);
}

TEST(ScriptPlayerTest, WalksEveryLineForItsCount) {
  const ParseResult r = ParseScript("2 1 1 - a\n# comment\n1 2 2 L none\n3 3 3 R b\n");
  ASSERT_TRUE(r.ok()) << r.error;
  const std::vector<FrameInput> frames = Play(r.script);
  ASSERT_EQ(frames.size(), 6u);
  // The counts 2, 1 and 3 add up to six frames, and x equals the line's position among the frame
  // lines. The comment in between takes no frame.
  const int xs[] = {1, 1, 2, 3, 3, 3};
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].mouse_x, xs[i]) << i;
  EXPECT_TRUE(frames[1].has_key) << "every frame of a line holds its key";
  EXPECT_TRUE(frames[2].left);
  FrameInput after;
  ScriptPlayer player(r.script);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(player.Next(after));
  // Asked twice, because a player at its end must keep returning false and not start over or run
  // past the last line.
  EXPECT_FALSE(player.Next(after));
  EXPECT_FALSE(player.Next(after));
}

// The rules every host reads by, in the parser itself, the host's seed checked as a host does.
TEST(ScriptRulesTest, TheSharedTable) {
  for (const fixture::ScriptRule& rule : fixture::ScriptRules()) {
    SCOPED_TRACE(rule.name);
    const ParseResult r = ParseScript(rule.text);
    // The seeds are compared only when the script parsed; otherwise the parser's own message is
    // the one checked. A refused rule whose script wrongly passes leaves this empty, and the
    // search for its pieces below then fails.
    const std::string error =
        r.ok() ? SeedDisagreement(rule.host_seed, "--seed", r.script.header, "script", "x.txt") : r.error;
    if (rule.accepted()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(r.script.header.seed, rule.seed);
      EXPECT_EQ(r.script.frames(), rule.frames);
    }
    for (const std::string& piece : rule.error) EXPECT_NE(error.find(piece), std::string::npos) << error;
  }
}

TEST(ScriptRulesTest, OneSizeLimitForReadingAndRecording) {
  // Newlines alone make a valid script, so size is the one thing tested: exactly the limit is
  // accepted and one byte more is refused.
  EXPECT_TRUE(ParseScript(std::string(kMaxScriptBytes, '\n')).ok());
  EXPECT_EQ(ParseScript(std::string(kMaxScriptBytes + 1, '\n')).error, "larger than 8 MiB");
  // A recorder stops at the limit: what it holds is whole, reads back, and takes no more.
  ScriptRecorder recorder(Header{7, 0, false});
  FrameInput input;
  int64_t given = 0;
  while (!recorder.full()) {
    // x changes with each frame, so no two neighbours merge and each frame adds a line; identical
    // frames would just raise one count and hardly fill the text. The values stay within 0..630
    // and 0..199.
    input.mouse_x = static_cast<int>(given % 631);
    input.mouse_y = static_cast<int>(given % 200);
    recorder.Add(input);
    ++given;
  }
  const int64_t held = recorder.frames();
  // Frames added after the recorder is full must be dropped without changing the count or the
  // text.
  for (int i = 0; i < 10; ++i) recorder.Add(FrameInput{});
  EXPECT_EQ(recorder.frames(), held);
  const std::string snapshot = recorder.Snapshot();
  EXPECT_TRUE(recorder.Finish());
  EXPECT_EQ(recorder.text(), snapshot);
  EXPECT_LE(recorder.text().size(), kMaxScriptBytes);
  // A line here takes about 17 bytes, as in "1 630 199 - none" and its newline, so 64 bytes leaves
  // room for a few lines and still catches a recorder that stops early.
  EXPECT_GT(recorder.text().size(), kMaxScriptBytes - 64) << "stopped well before the limit";
  const ParseResult back = ParseScript(recorder.text());
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.script.frames(), held);
  // Frames count from 0, so the last one held is number held - 1, and its x follows from the same
  // remainder as in the filling loop. A cut or missing last line would show here.
  EXPECT_EQ(back.script.lines.back().input.mouse_x, static_cast<int>((held - 1) % 631));
}

}  // namespace
}  // namespace voxflight::script
