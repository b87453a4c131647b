// The replay tool on bad input: every mistake gets one clear line on stderr and status 2, and
// nothing runs; and the no-mouse line input stays bounded however much is typed.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/script.h"
#include "platform/font.h"
#include "platform/screen.h"
#include "replay_tool.h"
#include "script_rules.h"

namespace voxflight {
namespace {

namespace fs = std::filesystem;
using fixture::ReadWholeFile;
using replay_tool::ReplayToolTest;
using replay_tool::RunResult;
using replay_tool::WriteFile;

// --- Bad input ---

enum class Setup {
  kNone,       // no script file at all
  kFile,       // `content` as the script file
  kDirectory,  // a directory where the script should be: it opens, but reading fails
  kOversized,  // a file one byte over the size limit (sparse, so it costs no disk)
};

struct BadCase {
  const char* name;
  Setup setup;
  std::string content;
  std::vector<std::string> args;  // "@script" stands for the script's path
  std::vector<std::string> expected;  // pieces the one error line must hold
};

// Failures name the case, not its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BadCase>& BadCases() {
  static const std::vector<BadCase> cases = {
      {"MissingFile", Setup::kNone, "", {"--script", "@script"}, {"cannot read script", "No such file or directory"}},
      {"UnreadableFile", Setup::kDirectory, "", {"--script", "@script"}, {"cannot read script", "Is a directory"}},
      {"BinaryFile", Setup::kFile, std::string("1 320 100 - x\n\x7f" "ELF\x02\x01\x01\x00\x00\x00", 24),
       {"--script", "@script"}, {"line 2", "not a text line", "0x7F"}},
      {"NulByte", Setup::kFile, std::string("1 320 100 - x\n1 320 100 - x\0\n", 28), {"--script", "@script"},
       {"line 2", "not a text line", "0x00"}},
      {"HugeLine", Setup::kFile, "1 320 100 - x\n1 320 100 - " + std::string(5000, 'x') + "\n",
       {"--script", "@script"}, {"line 2", "longer than 4096 characters"}},
      {"OversizedFile", Setup::kOversized, "", {"--script", "@script"}, {"larger than 8 MiB"}},
      {"CountZero", Setup::kFile, "0 320 100 - x\n", {"--script", "@script"}, {"line 1", "COUNT \"0\""}},
      {"CountTooLarge", Setup::kFile, "1000000001 320 100 - x\n", {"--script", "@script"},
       {"line 1", "COUNT \"1000000001\"", "1..1000000000"}},
      {"CountTooManyDigits", Setup::kFile, "99999999999999999999 320 100 - x\n", {"--script", "@script"},
       {"line 1", "COUNT \"99999999999999999999\""}},
      {"MouseXOutOfRange", Setup::kFile, "# comment\n\n1 631 100 - x\n", {"--script", "@script"},
       {"line 3", "MOUSE_X \"631\"", "0..630"}},
      {"MouseXNegative", Setup::kFile, "1 -1 100 - x\n", {"--script", "@script"}, {"line 1", "MOUSE_X \"-1\""}},
      {"MouseYOutOfRange", Setup::kFile, "1 320 100 - x\n1 320 200 - x\n", {"--script", "@script"},
       {"line 2", "MOUSE_Y \"200\"", "0..199"}},
      {"MouseYNotANumber", Setup::kFile, "1 320 1e2 - x\n", {"--script", "@script"}, {"line 1", "MOUSE_Y \"1e2\""}},
      {"UnknownButtons", Setup::kFile, "1 320 100 LL x\n", {"--script", "@script"}, {"line 1", "BUTTONS \"LL\""}},
      {"UnknownKeyName", Setup::kFile, "1 320 100 - shift\n", {"--script", "@script"}, {"line 1", "KEY \"shift\""}},
      {"ExtendedKeyOutOfRange", Setup::kFile, "1 320 100 - ext:256\n", {"--script", "@script"},
       {"line 1", "KEY \"ext:256\""}},
      {"KeyCodeOutOfRange", Setup::kFile, "# keys\n\n1 320 100 - code:300\n", {"--script", "@script"},
       {"line 3", "KEY \"code:300\"", "1..255"}},
      {"KeyScanOutOfRange", Setup::kFile, "1 320 100 - code:8/scan:256\n", {"--script", "@script"},
       {"line 1", "KEY \"code:8/scan:256\"", "0..255"}},
      {"SeedLineNotANumber", Setup::kFile, "# seed 42x\n1 320 100 - x\n", {"--script", "@script"},
       {"line 1", "# seed \"42x\"", "0..16777215"}},
      {"SeedLineTwice", Setup::kFile, "# seed 1\n# seed 2\n1 320 100 - x\n", {"--script", "@script"},
       {"line 2", "a second \"# seed\""}},
      {"SeedDisagreesWithScript", Setup::kFile, "# seed 4242\n1 320 100 - x\n", {"--seed", "4243", "--script", "@script"},
       {"--seed 4243 disagrees with the flight's \"# seed 4242\"", "line 1"}},
      {"TooFewFields", Setup::kFile, "1 320 100 - x\r\n1 320 100 -\r\n", {"--script", "@script"},
       {"line 2", "expected 5 fields", "found 4"}},
      {"TooManyFields", Setup::kFile, "1 320 100 - x y\n", {"--script", "@script"}, {"line 1", "more than 5 fields"}},
      {"SeedNotANumber", Setup::kFile, "1 320 100 - x\n", {"--seed", "abc", "--script", "@script"},
       {"--seed: \"abc\" is not a whole number 0..16777215"}},
      {"SeedTooLarge", Setup::kFile, "1 320 100 - x\n", {"--seed", "16777216", "--script", "@script"},
       {"--seed: \"16777216\" is out of range 0..16777215"}},
      {"SeedInHex", Setup::kFile, "1 320 100 - x\n", {"--seed", "0x10", "--script", "@script"},
       {"--seed: \"0x10\" is not a whole number 0..16777215"}},
      {"SeedNegative", Setup::kFile, "1 320 100 - x\n", {"--seed", "-1", "--script", "@script"}, {"--seed: \"-1\" is out of range 0..16777215"}},
      {"SeedMissingBeforeOption", Setup::kFile, "1 320 100 - x\n", {"--seed", "--script", "@script"},
       {"--seed: needs a value (STATE)"}},
      {"SeedMissingAtEnd", Setup::kFile, "1 320 100 - x\n", {"--script", "@script", "--seed"},
       {"--seed: needs a value (STATE)"}},
      {"SeedTwice", Setup::kFile, "1 320 100 - x\n", {"--seed", "1", "--seed", "1", "--script", "@script"},
       {"--seed: given more than once"}},
      {"ValueMissingBeforeOption", Setup::kFile, "1 320 100 - x\n", {"--script", "--seed", "5"},
       {"--script: needs a value (FILE)"}},
      {"UnknownArgument", Setup::kFile, "1 320 100 - x\n", {"--script", "@script", "--frames", "10"},
       {"\"--frames\": no such option"}},
  };
  return cases;
}

class ReplayBadInputTest : public ReplayToolTest, public testing::WithParamInterface<BadCase> {};

TEST_P(ReplayBadInputTest, OneLineStatusTwoNoOutput) {
  const BadCase& c = GetParam();
  const fs::path script = dir_ / "script.txt";
  switch (c.setup) {
    case Setup::kNone: break;
    case Setup::kFile: WriteFile(script, c.content); break;
    case Setup::kDirectory: fs::create_directory(script); break;
    case Setup::kOversized: {
      WriteFile(script, "1 320 100 - x\n");
      fs::resize_file(script, script::kMaxScriptBytes + 1);
      break;
    }
  }
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "@script" ? script.string() : a);
  const fs::path dump = dir_ / "dump";
  const fs::path state = dir_ / "state.jsonl";
  const fs::path png = dir_ / "last.png";
  args.insert(args.end(), {"--dump", dump.string(), "--state", state.string(), "--png", png.string()});

  const RunResult r = RunReplay(args);

  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line:\n" << r.err;
  EXPECT_EQ(r.err.rfind("voxflight-replay: ", 0), 0u) << r.err;
  for (const std::string& piece : c.expected) EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
  // A script error names the file it is in.
  if (r.err.find("line ") != std::string::npos) {
    EXPECT_NE(r.err.find(script.string()), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dump)) << "dump directory made";
  EXPECT_FALSE(fs::exists(state)) << "state file written";
  EXPECT_FALSE(fs::exists(png)) << "picture written";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayBadInputTest, testing::ValuesIn(BadCases()),
                         [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

// The outputs themselves can be unusable: the tool says which and runs nothing.
TEST_F(ReplayToolTest, UnusableOutputsAreRefusedBeforeAnythingRuns) {
  const fs::path script = dir_ / "script.txt";
  WriteFile(script, "5 320 100 - x\n");
  const fs::path blocker = dir_ / "a-file";
  WriteFile(blocker, "not a directory");
  const fs::path state = dir_ / "state.jsonl";

  RunResult r = RunReplay({"--script", script.string(), "--dump", blocker.string(), "--state", state.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find("cannot use dump directory"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(state));

  const fs::path dump = dir_ / "dump";
  r = RunReplay({"--script", script.string(), "--dump", dump.string(), "--state",
                       (dir_ / "missing" / "state.jsonl").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find("cannot write state file"), std::string::npos) << r.err;
  EXPECT_TRUE(!fs::exists(dump) || fs::is_empty(dump)) << "frames dumped";
}

// The rules every host reads by, through the tool, the seed given as --seed: a script refused
// is one line and status 2; one accepted runs each of its frames.
TEST_F(ReplayToolTest, FollowsTheSharedScriptRules) {
  for (const fixture::ScriptRule& rule : fixture::ScriptRules()) {
    SCOPED_TRACE(rule.name);
    const fs::path script = dir_ / (rule.name + ".txt");
    WriteFile(script, rule.text);
    std::vector<std::string> args = {"--script", script.string(), "--state", "-"};
    if (rule.host_seed) args.insert(args.end(), {"--seed", std::to_string(*rule.host_seed)});
    const RunResult r = RunReplay(args);
    if (rule.accepted()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), rule.frames);
      continue;
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& piece : rule.error) EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
  }
}

// The contrast to the table: the same outputs from a good script are all written.
TEST_F(ReplayToolTest, GoodScriptWritesEveryOutput) {
  const fs::path script = dir_ / "script.txt";
  WriteFile(script, "# fly a little\n3 320 0 - x\n\n2 320 100 L none\n");
  const fs::path dump = dir_ / "dump";
  const fs::path state = dir_ / "state.jsonl";
  const fs::path png = dir_ / "last.png";
  const RunResult r = RunReplay({"--seed", "4242", "--script", script.string(), "--dump", dump.string(),
                                       "--state", state.string(), "--png", png.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(dump / "00000.raw"));
  EXPECT_TRUE(fs::exists(dump / "00005.raw"));
  EXPECT_TRUE(fs::exists(dump / "palette.raw"));
  EXPECT_TRUE(fs::exists(png));
  const std::string lines = ReadWholeFile(state);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);
}

// --- The no-mouse line input ---

// The text grid read back from a picture: each 8x8 cell matched against the font, ' ' for a
// blank cell, '\1' for a cell that is no character.
std::vector<std::string> ReadTextGrid(const fs::path& png_path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::string> rows;
  if (!png_image_begin_read_from_file(&image, png_path.c_str())) return rows;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != kScreenWidth || image.height != kScreenHeight ||
      !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return rows;
  }
  auto lit = [&](int x, int y) {
    const size_t i = 3 * static_cast<size_t>(y * kScreenWidth + x);
    return rgb[i] != 0 || rgb[i + 1] != 0 || rgb[i + 2] != 0;
  };
  for (int row = 0; row < kTextRows; ++row) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) {
      char found = '\1';
      for (int c = kFontFirst; c <= kFontLast && found == '\1'; ++c) {
        const Glyph& glyph = GlyphFor(static_cast<char>(c));
        bool same = true;
        for (int y = 0; y < 8 && same; ++y) {
          for (int x = 0; x < 8 && same; ++x) {
            same = lit(8 * column + x, 8 * row + y) == ((glyph[static_cast<size_t>(y)] & (0x80 >> x)) != 0);
          }
        }
        if (same) found = static_cast<char>(c);
      }
      text += found;
    }
    rows.push_back(text);
  }
  return rows;
}

TEST_F(ReplayToolTest, LineInputKeepsAtMost255CharactersHoweverMuchIsTyped) {
  constexpr int kTyped = 10000;
  std::string typed;
  std::ostringstream script;
  for (int i = 0; i < kTyped; ++i) {
    typed += static_cast<char>('a' + i % 26);
    script << "1 320 100 - " << typed.back() << "\n";
  }
  script << "1 320 100 - ext:75\n"  // an extended key (left arrow) is ignored
         << "1 320 100 - none\n";
  const fs::path script_path = dir_ / "typing.txt";
  WriteFile(script_path, script.str());
  const fs::path png = dir_ / "typed.png";

  const RunResult r = RunReplay({"--no-mouse", "--script", script_path.string(), "--png", png.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  const std::vector<std::string> grid = ReadTextGrid(png);
  ASSERT_EQ(grid.size(), static_cast<size_t>(kTextRows));
  EXPECT_EQ(grid[0], "Mouse not found" + std::string(kTextColumns - 15, ' '));
  // The prompt, then the echo running on over the following rows.
  std::string screen_text;
  for (int row = 1; row < kTextRows; ++row) screen_text += grid[static_cast<size_t>(row)];
  ASSERT_EQ(screen_text.substr(0, 2), "? ");
  const std::string echoed = screen_text.substr(2);
  EXPECT_EQ(echoed.substr(0, 255), typed.substr(0, 255));
  EXPECT_EQ(echoed.find_first_not_of(' ', 255), std::string::npos)
      << "more than 255 characters on the screen: " << echoed.substr(255, 60);
}

TEST_F(ReplayToolTest, LineInputAtItsLimitStillEditsAndEnds) {
  std::ostringstream script;
  // 300 keystrokes of 'q', of which 255 are kept; a full line takes no more, Enter still ends
  // it, and the tool stops there.
  script << "300 320 100 - q\n1 320 100 - Z\n1 320 100 - enter\n1 320 100 - W\n";
  const fs::path script_path = dir_ / "limit.txt";
  WriteFile(script_path, script.str());
  const fs::path png = dir_ / "limit.png";
  const RunResult r = RunReplay({"--no-mouse", "--script", script_path.string(), "--png", png.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> grid = ReadTextGrid(png);
  ASSERT_EQ(grid.size(), static_cast<size_t>(kTextRows));
  std::string screen_text;
  for (int row = 1; row < kTextRows; ++row) screen_text += grid[static_cast<size_t>(row)];
  EXPECT_EQ(screen_text.substr(0, 257), "? " + std::string(255, 'q'));
  // Neither the 'Z' typed at the limit nor the 'W' after Enter shows.
  EXPECT_EQ(screen_text.find_first_not_of(' ', 257), std::string::npos) << screen_text.substr(257, 60);
}

// Keys in every form reach the line input as a keyboard would give them: '#' (which would start
// a comment) as code:35, Backspace as the window records it, a letter with its scan code. The
// no-mouse path comes from the script's own header line, without --no-mouse.
TEST_F(ReplayToolTest, LineInputTakesEveryKeyForm) {
  const fs::path script_path = dir_ / "keys.txt";
  WriteFile(script_path,
            "# no-mouse\n"
            "1 320 100 - a\n1 320 100 - code:35\n1 320 100 - b\n1 320 100 - code:8/scan:14\n"
            "1 320 100 - code:99\n1 320 100 - code:65/scan:30\n1 320 100 - none\n");
  const fs::path png = dir_ / "keys.png";
  const RunResult r = RunReplay({"--script", script_path.string(), "--png", png.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> grid = ReadTextGrid(png);
  ASSERT_EQ(grid.size(), static_cast<size_t>(kTextRows));
  EXPECT_EQ(grid[0].substr(0, 15), "Mouse not found");
  EXPECT_EQ(grid[1].substr(0, 8), "? a#cA  ") << grid[1];
}

}  // namespace
}  // namespace voxflight
