// The replay tool's outputs: each one whole or failing with one line and no partial file, on a
// full device, under a file size limit, into a missing or read-only folder and on a small disk
// that fills up; standard output for at most one of them; no two on one file; the seed a
// script carries; and the timedemo, which writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "replay_tool.h"

namespace voxflight {
namespace {

namespace fs = std::filesystem;
using fixture::ReadWholeFile;
using replay_tool::ReplayToolTest;
using replay_tool::RunResult;
using replay_tool::RunSetup;
using replay_tool::WriteFile;

void ExpectOneLine(const RunResult& r) {
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line:\n" << r.err;
  EXPECT_EQ(r.err.rfind("voxflight-replay: ", 0), 0u) << r.err;
}

// Whether this process may make a mount namespace of its own (root, and a kernel that lets it).
bool CanMountPrivately() {
  static const bool can = std::system("unshare -m sh -c 'mount -t tmpfs none /mnt' >/dev/null 2>&1") == 0;
  return can;
}

// A path as one shell word (the test folders hold no quote marks).
std::string Quoted(const fs::path& p) {
  std::string word = "'";
  word += p.string();
  word += '\'';
  return word;
}

// --- Every kind of output against every kind of failure ---

enum class Kind { kState, kPng, kDump };
enum class Fault { kDevFull, kFileSizeLimit, kMissingFolder, kReadOnlyFolder };

struct FaultCase {
  const char* name;
  Kind kind;
  Fault fault;
  int status;          // 1: found while writing; 2: refused before the game runs
  const char* reason;  // the end of the one line
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kFaultCases[] = {
    {"StateDevFull", Kind::kState, Fault::kDevFull, 1, "No space left on device"},
    {"PngDevFull", Kind::kPng, Fault::kDevFull, 1, "No space left on device"},
    {"DumpDevFull", Kind::kDump, Fault::kDevFull, 2, "not a directory"},
    {"StateFileSizeLimit", Kind::kState, Fault::kFileSizeLimit, 1, "File too large"},
    {"PngFileSizeLimit", Kind::kPng, Fault::kFileSizeLimit, 1, "File too large"},
    {"DumpFileSizeLimit", Kind::kDump, Fault::kFileSizeLimit, 1, "File too large"},
    {"StateMissingFolder", Kind::kState, Fault::kMissingFolder, 2, "No such file or directory"},
    {"PngMissingFolder", Kind::kPng, Fault::kMissingFolder, 2, "No such file or directory"},
    {"DumpMissingFolder", Kind::kDump, Fault::kMissingFolder, 2, "No such file or directory"},
    {"StateReadOnlyFolder", Kind::kState, Fault::kReadOnlyFolder, 2, "Read-only file system"},
    {"PngReadOnlyFolder", Kind::kPng, Fault::kReadOnlyFolder, 2, "Read-only file system"},
    {"DumpReadOnlyFolder", Kind::kDump, Fault::kReadOnlyFolder, 2, "Read-only file system"},
};

class ReplayOutputFaultTest : public ReplayToolTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(ReplayOutputFaultTest, OneLineAndNoPartialFile) {
  const FaultCase& c = GetParam();
  if (c.fault == Fault::kReadOnlyFolder && !CanMountPrivately()) {
    GTEST_SKIP() << "a read-only folder needs a private mount namespace (unshare -m), which this system refuses";
  }
  const fs::path script = dir_ / "script.txt";
  WriteFile(script, "20 320 60 - none\n1 320 100 - y\n");
  const fs::path folder = dir_ / (c.fault == Fault::kMissingFolder ? "missing" : "out");
  if (c.fault != Fault::kMissingFolder) fs::create_directory(folder);
  const char* name = c.kind == Kind::kState ? "state.jsonl" : c.kind == Kind::kPng ? "last.png" : "dump";
  const fs::path target = c.fault == Fault::kDevFull ? fs::path("/dev/full") : folder / name;

  std::vector<std::string> args = {"--script", script.string(),
                                   c.kind == Kind::kState ? "--state" : c.kind == Kind::kPng ? "--png" : "--dump",
                                   target.string()};
  // Good outputs beside the failing one must not be left behind either (under a size limit
  // they would fail too, so there are none).
  const fs::path good = dir_ / "good";
  fs::create_directory(good);
  if (c.fault != Fault::kFileSizeLimit) {
    if (c.kind != Kind::kState) args.insert(args.end(), {"--state", (good / "state.jsonl").string()});
    if (c.kind != Kind::kPng) args.insert(args.end(), {"--png", (good / "last.png").string()});
  }
  RunSetup setup;
  if (c.fault == Fault::kFileSizeLimit) setup.file_size_limit = 1000;
  if (c.fault == Fault::kReadOnlyFolder) {
    setup.wrapper = {"unshare", "-m", "sh", "-c",
                     "mount --bind " + Quoted(folder) + " " + Quoted(folder) + " && mount -o remount,ro,bind " +
                         Quoted(folder) + " && exec \"$0\" \"$@\""};
  }

  const RunResult r = RunReplay(args, setup);

  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, "");
  ExpectOneLine(r);
  EXPECT_NE(r.err.find(target.string()), std::string::npos) << "the line names the file:\n" << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 1 - std::string(c.reason).size()), std::string(c.reason) + "\n") << r.err;
  if (c.fault != Fault::kDevFull) {
    EXPECT_FALSE(fs::exists(target) && !fs::is_directory(target)) << "partial file";
  }
  if (fs::is_directory(target)) {
    EXPECT_EQ(Names(target), "") << "a dump file left";
  }
  if (fs::exists(folder)) {
    // Only the dump folder itself, made before its first file failed, may be there.
    EXPECT_EQ(Names(folder), c.kind == Kind::kDump && c.fault == Fault::kFileSizeLimit ? "dump" : "");
  }
  EXPECT_EQ(Names(good), "") << "an output of a failed run was left";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayOutputFaultTest, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// A 64 KiB disk, empty, half full and nearly full: the state log of a long flight never fits,
// and the tool says so and leaves the disk as it found it; a short one fits and is whole.
TEST_F(ReplayToolTest, SmallDiskThatFillsUpKeepsNoPartialOutput) {
  if (!CanMountPrivately()) GTEST_SKIP() << "a small tmpfs needs a private mount namespace (unshare -m)";
  const fs::path script = dir_ / "long.txt";
  WriteFile(script, "400 300 40 - none\n600 340 60 L none\n");  // about 300 bytes of state a frame
  const fs::path short_script = dir_ / "short.txt";
  WriteFile(short_script, "2 320 100 - none\n");
  const fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  // The disk is mounted, filled, written to by the tool, and listed, all in one private namespace.
  auto on_disk = [&](int fill_bytes) {
    RunSetup setup;
    setup.wrapper = {"unshare", "-m", "sh", "-c",
                     "mount -t tmpfs -o size=64k tmpfs " + Quoted(disk) + " && head -c " + std::to_string(fill_bytes) +
                         " /dev/zero >" + Quoted(disk / "filler") + " && { \"$0\" \"$@\"; status=$?; ls -A " +
                         Quoted(disk) + "; exit $status; }"};
    return setup;
  };
  struct Output {
    const char* option;
    const char* name;
    const char* kind;
  };
  const Output outputs[] = {{"--state", "state.jsonl", "state file"}, {"--png", "last.png", "picture"},
                            {"--dump", "frames", "dump file"}};
  for (const Output& o : outputs) {
    for (int fill : {0, 32 << 10, 60 << 10}) {
      // A picture (a few KiB) fits on a disk that is not nearly full.
      if (std::string(o.option) == "--png" && fill < (60 << 10)) continue;
      SCOPED_TRACE(std::string(o.option) + " with " + std::to_string(fill) + " bytes used");
      const RunResult r = RunReplay({"--seed", "4242", "--script", script.string(), o.option, (disk / o.name).string()},
                                    on_disk(fill));
      EXPECT_EQ(r.status, 1) << r.err;
      ExpectOneLine(r);
      EXPECT_NE(r.err.find(std::string("cannot write ") + o.kind + " " + (disk / o.name).string()), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
      // A dump keeps the frames that were written whole before the disk filled; nothing else is there.
      EXPECT_EQ(r.out, std::string(o.option) == "--dump" ? "filler\nframes\n" : "filler\n");
    }
  }
  const RunResult fits = RunReplay({"--seed", "4242", "--script", short_script.string(), "--state",
                                    (disk / "state.jsonl").string()},
                                   on_disk(0));
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.out, "filler\nstate.jsonl\n");
}

// Ctrl+C, kill or a closed terminal half way through a run: the signal ends the tool (its status
// says so), and every output is whole or not there, with no temporary left beside any of them.
TEST_F(ReplayToolTest, InterruptedRunLeavesNoTemporary) {
  // Long enough to be signalled half way, short enough not to fill the disk if it is not.
  WriteFile(dir_ / "script.txt", "3000 320 60 - none\n");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path dump = dir_ / "d";
    RunSetup interrupted;
    interrupted.cwd = dir_;
    interrupted.interrupt = RunSetup::Interrupt{signal_number, dump / "00020.raw"};
    const RunResult r =
        RunReplay({"--script", "script.txt", "--state", "st.jsonl", "--png", "p.png", "--dump", "d"}, interrupted);
    EXPECT_EQ(r.signal, signal_number) << "status " << r.status << ": " << r.err;
    EXPECT_EQ(Names(dir_), "d script.txt");
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(dump)) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name[0], '.') << "a temporary is left: " << name;
      EXPECT_EQ(fs::file_size(entry.path()), static_cast<uintmax_t>(kFramebufferSize)) << name;
      ++frames;
    }
    EXPECT_GE(frames, 21);
    fs::remove_all(dump);
  }
}

// --- Standard output and clashes ---

TEST_F(ReplayToolTest, DashIsStandardOutputForOneOutput) {
  const fs::path script = dir_ / "script.txt";
  WriteFile(script, "# seed 4242\n4 320 60 - none\n1 320 100 - y\n");
  RunSetup in_dir;
  in_dir.cwd = dir_;
  const RunResult to_file = RunReplay({"--script", script.string(), "--state", "state.jsonl", "--png", "last.png"}, in_dir);
  ASSERT_EQ(to_file.status, 0) << to_file.err;

  const RunResult state = RunReplay({"--script", script.string(), "--state", "-", "--png", "other.png"}, in_dir);
  EXPECT_EQ(state.status, 0) << state.err;
  EXPECT_EQ(state.out, ReadWholeFile(dir_ / "state.jsonl"));
  const RunResult png = RunReplay({"--script", script.string(), "--png", "-"}, in_dir);
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out, ReadWholeFile(dir_ / "last.png"));
  // The script from standard input while the state goes to standard output.
  RunSetup piped = in_dir;
  piped.stdin_file = script;
  const RunResult both = RunReplay({"--script", "-", "--state", "-"}, piped);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, state.out);
  EXPECT_EQ(Names(dir_), "last.png other.png script.txt state.jsonl") << "a file named '-' was made";
}

// Standard output that cannot take the output fails the run the same way as a file would.
TEST_F(ReplayToolTest, StandardOutputThatFailsSaysSo) {
  const fs::path script = dir_ / "script.txt";
  WriteFile(script, "20 320 60 - none\n");
  for (const char* option : {"--state", "--png"}) {
    SCOPED_TRACE(option);
    RunSetup full;
    full.wrapper = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const RunResult r = RunReplay({"--script", script.string(), option, "-"}, full);
    EXPECT_EQ(r.status, 1);
    ExpectOneLine(r);
    EXPECT_NE(r.err.find("standard output: No space left on device"), std::string::npos) << r.err;
  }
}

struct ClashCase {
  const char* name;
  std::vector<std::string> args;  // run in the test folder, which holds script.txt and sub/
  const char* expected;
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

class ReplayOutputClashTest : public ReplayToolTest, public testing::WithParamInterface<ClashCase> {};

TEST_P(ReplayOutputClashTest, RefusedUpFront) {
  const ClashCase& c = GetParam();
  WriteFile(dir_ / "script.txt", "5 320 60 - none\n");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("script.txt", dir_ / "link");
  RunSetup in_dir;
  in_dir.cwd = dir_;
  std::vector<std::string> args = {"--script", "script.txt"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = RunReplay(args, in_dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  ExpectOneLine(r);
  EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  EXPECT_EQ(Names(dir_), "link script.txt sub");
  EXPECT_EQ(Names(dir_ / "sub"), "");
  EXPECT_EQ(fixture::ReadWholeFile(dir_ / "script.txt"), "5 320 60 - none\n");
}

// A device is written straight into, never replaced: naming it for two outputs loses nothing.
TEST_F(ReplayToolTest, OneDeviceForTwoOutputsIsAccepted) {
  WriteFile(dir_ / "script.txt", "5 320 60 - none\n");
  fs::create_symlink("/dev/null", dir_ / "null");
  for (const std::vector<std::string>& outputs : std::vector<std::vector<std::string>>{
           {"--state", "/dev/null", "--png", "/dev/null"}, {"--state", (dir_ / "null").string(), "--png", "/dev/null"}}) {
    SCOPED_TRACE(outputs[1]);
    std::vector<std::string> args = {"--script", (dir_ / "script.txt").string()};
    args.insert(args.end(), outputs.begin(), outputs.end());
    const RunResult r = RunReplay(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(Names(dir_), "null script.txt");
}

const ClashCase kClashCases[] = {
    {"BothToStandardOutput", {"--state", "-", "--png", "-"}, "--state and --png both go to standard output"},
    {"SameFile", {"--state", "out", "--png", "out"}, "--state and --png are the same file out"},
    {"SameFileByAnotherName", {"--state", "out", "--png", "sub/../out"}, "are the same file"},
    {"StateOverTheScript", {"--state", "./script.txt"}, "--state ./script.txt is the script it would read"},
    {"PngOverTheScriptThroughALink", {"--png", "link"}, "--png link is the script it would read"},
    {"PngOverADumpFrame", {"--dump", "sub", "--png", "sub/00003.raw"}, "--png sub/00003.raw is a file --dump writes"},
    {"StateOverThePalette", {"--dump", "sub", "--state", "sub/palette.raw"}, "is a file --dump writes"},
    {"DumpToStandardOutput", {"--dump", "-"}, "--dump needs a folder"},
    {"DumpParentMissing", {"--dump", "missing/frames"}, "cannot use dump directory missing/frames: No such file"},
    {"PngFolderMissing", {"--png", "missing/last.png"}, "cannot write picture missing/last.png: No such file"},
    {"DumpIsAFile", {"--dump", "script.txt"}, "cannot use dump directory script.txt: not a directory"},
    {"TimedemoWithAnOutput", {"--timedemo", "script.txt", "--png", "x.png"}, ": cannot go with --timedemo"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReplayOutputClashTest, testing::ValuesIn(kClashCases),
                         [](const testing::TestParamInfo<ClashCase>& param) { return std::string(param.param.name); });

// A folder left by a longer run would keep its later frames beside the new ones, as if they were
// this run's: refused, unless --replace-dump asks for them to go first. Other files stay.
TEST_F(ReplayToolTest, DumpFolderOfAnEarlierRunIsRefusedUnlessReplaced) {
  WriteFile(dir_ / "long.txt", "10 320 60 - none\n");
  WriteFile(dir_ / "short.txt", "3 320 60 - none\n");
  RunSetup in_dir;
  in_dir.cwd = dir_;
  ASSERT_EQ(RunReplay({"--script", "long.txt", "--dump", "d"}, in_dir).status, 0);
  WriteFile(dir_ / "d" / "notes.txt", "mine\n");
  const std::string long_run = Names(dir_ / "d");
  const RunResult refused = RunReplay({"--script", "short.txt", "--dump", "d"}, in_dir);
  EXPECT_EQ(refused.status, 2);
  ExpectOneLine(refused);
  EXPECT_NE(refused.err.find("--dump d holds 12 frame files of an earlier run (00000.raw...); give --replace-dump"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Names(dir_ / "d"), long_run);
  const RunResult replaced = RunReplay({"--script", "short.txt", "--dump", "d", "--replace-dump"}, in_dir);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(Names(dir_ / "d"), "00000.raw 00001.raw 00002.raw 00003.raw notes.txt palette.raw");
  const RunResult alone = RunReplay({"--script", "short.txt", "--replace-dump"}, in_dir);
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--replace-dump requires --dump"), std::string::npos) << alone.err;
}

// --help and --version that cannot reach standard output fail, as any other output would.
TEST_F(ReplayToolTest, HelpAndVersionToAFullDeviceFail) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    RunSetup full;
    full.wrapper = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const RunResult r = RunReplay({option}, full);
    EXPECT_EQ(r.status, 1);
    ExpectOneLine(r);
    EXPECT_NE(r.err.find("cannot write to standard output: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(RunReplay({option}).status, 0);
  }
}

// --- The seed a script carries ---

TEST_F(ReplayToolTest, ScriptSeedIsTheSeedUnlessTheCommandLineGivesOne) {
  const std::string body = "5 300 60 - none\n3 320 100 L none\n";
  WriteFile(dir_ / "plain.txt", body);
  WriteFile(dir_ / "seeded.txt", "# recorded\n# seed 4242\n" + body);
  RunSetup in_dir;
  in_dir.cwd = dir_;
  ASSERT_EQ(RunReplay({"--seed", "4242", "--script", "plain.txt", "--state", "expected.jsonl"}, in_dir).status, 0);
  ASSERT_EQ(RunReplay({"--script", "seeded.txt", "--state", "header.jsonl"}, in_dir).status, 0);
  ASSERT_EQ(RunReplay({"--seed", "4242", "--script", "seeded.txt", "--state", "agreed.jsonl"}, in_dir).status, 0);
  ASSERT_EQ(RunReplay({"--seed", "4243", "--script", "plain.txt", "--state", "other.jsonl"}, in_dir).status, 0);
  const std::string expected = ReadWholeFile(dir_ / "expected.jsonl");
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 8);
  EXPECT_EQ(ReadWholeFile(dir_ / "header.jsonl"), expected);
  EXPECT_EQ(ReadWholeFile(dir_ / "agreed.jsonl"), expected);
  EXPECT_NE(ReadWholeFile(dir_ / "other.jsonl"), expected) << "the seed makes no difference: the check shows nothing";
}

// --- The timedemo ---

TEST_F(ReplayToolTest, TimedemoTimesEveryFrameAndWritesNothing) {
  WriteFile(dir_ / "flight.txt", "# seed 7\n30 300 40 - none\n1 320 100 - m\n20 340 60 L none\n1 320 100 - esc\n50 320 100 - none\n");
  RunSetup in_dir;
  in_dir.cwd = dir_;
  const RunResult r = RunReplay({"--timedemo", "flight.txt"}, in_dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Names(dir_), "flight.txt");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(r.out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0], "timedemo flight.txt");
  EXPECT_EQ(lines[1], "frames:            52") << "the flight ends at the Escape";
  auto value = [&](size_t i, const char* label) {
    EXPECT_EQ(lines[i].rfind(label, 0), 0u) << lines[i];
    return std::strtod(lines[i].c_str() + lines[i].find(':') + 1, nullptr);
  };
  const double seconds = value(2, "seconds:");
  const double fps = value(3, "frames per second:");
  const double median = value(4, "median frame:");
  const double p99 = value(5, "99th percentile:");
  EXPECT_GT(seconds, 0);
  EXPECT_NEAR(fps, 52 / seconds, 52 / seconds * 0.01 + 1);
  EXPECT_GT(median, 0);
  EXPECT_GE(p99, median);
  EXPECT_LE(median / 1000 * 26, seconds * 1.01 + 1e-4) << "half the frames cannot take longer than all of them";
}

}  // namespace
}  // namespace voxflight
