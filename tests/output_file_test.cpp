// Files written whole or not at all: the happy path, every way a write can fail, and a process
// that ends half way.
#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/common/end_signals.h"
#include "scratch_folder.h"

namespace voxflight::output {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  // Nothing but the named files is left in the folder: no temporaries.
  int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), {})); }

  fixture::ScratchFolder scratch_{"output"};
  const fs::path dir_ = scratch_.path();
};

// Whether this folder's file system makes unnamed files (O_TMPFILE); most do.
bool MakesUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

TEST_F(OutputFileTest, WritesTheWholeFileAndReplacesAnOldOne) {
  using Temporary = OutputFile::Temporary;
  const bool unnamed_here = MakesUnnamedFiles(dir_);
  struct Case {
    const char* name;
    Temporary temporary;
    bool old_file;
  };
  const Case cases[] = {
      {"UnnamedOverAnOldFile", Temporary::kUnnamedWherePossible, true},
      {"UnnamedNew", Temporary::kUnnamedWherePossible, false},
      {"NamedOverAnOldFile", Temporary::kNamed, true},
      {"NamedNew", Temporary::kNamed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".txt");
    if (c.old_file) std::ofstream(path) << "old contents";
    const int before = Entries();
    OutputFile file(path.string(), c.temporary);
    ASSERT_TRUE(file.Write("new "));
    ASSERT_TRUE(file.Write("contents"));
    const bool named = c.temporary == Temporary::kNamed || !unnamed_here;
    EXPECT_EQ(file.has_named_temporary(), named);
    // Until it is committed the path shows what it showed before, and the folder no more than
    // a named temporary beside it.
    EXPECT_EQ(Entries(), before + (named ? 1 : 0));
    if (c.old_file) {
      EXPECT_EQ(fixture::ReadWholeFile(path), "old contents");
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
    ASSERT_TRUE(file.Commit()) << file.error();
    EXPECT_EQ(fixture::ReadWholeFile(path), "new contents");
    EXPECT_EQ(Entries(), before + (c.old_file ? 0 : 1));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, NewFileMode()) << "the mode of an ordinary new file";
  }
}

// A process ended by a signal while it writes leaves the old file and no temporary: a signal
// that asks it to end has the named temporaries removed, and an unnamed one vanishes with the
// process even when it is killed outright.
TEST_F(OutputFileTest, AnEndedProcessLeavesNoTemporary) {
  using Temporary = OutputFile::Temporary;
  enum class Handling { kNone, kEnd, kAskThenEnd };
  struct Case {
    const char* name;
    Temporary temporary;
    Handling handling;
    int signal_number;
  };
  const Case cases[] = {
      {"NamedTerm", Temporary::kNamed, Handling::kEnd, SIGTERM},
      {"NamedInt", Temporary::kNamed, Handling::kEnd, SIGINT},
      {"NamedHup", Temporary::kNamed, Handling::kEnd, SIGHUP},
      {"NamedQuit", Temporary::kNamed, Handling::kEnd, SIGQUIT},
      {"NamedSecondSignalWhenAsked", Temporary::kNamed, Handling::kAskThenEnd, SIGHUP},
      {"UnnamedKilled", Temporary::kUnnamedWherePossible, Handling::kNone, SIGKILL},
  };
  const fs::path path = dir_ / "out.txt";
  std::ofstream(path) << "old contents";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.temporary != Temporary::kNamed && !MakesUnnamedFiles(dir_)) continue;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (c.handling == Handling::kEnd) signals::EndOnSignals();
      if (c.handling == Handling::kAskThenEnd) signals::AskToEndOnSignals();
      OutputFile file(path.string(), c.temporary);
      file.Write(std::string(10000, 'x'));
      if (c.handling == Handling::kAskThenEnd) {
        raise(c.signal_number);
        // Asked only: the process goes on, and knows it was asked.
        if (signals::EndRequested() != c.signal_number) _exit(3);
        file.Write("more");
      }
      raise(c.signal_number);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(fixture::ReadWholeFile(path), "old contents");
    EXPECT_EQ(Entries(), 1);
  }
}

TEST_F(OutputFileTest, AnAbandonedFileLeavesNothingBehind) {
  const fs::path path = dir_ / "out.txt";
  {
    OutputFile file(path.string());
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Entries(), 0);
}

TEST_F(OutputFileTest, FailuresNameTheFileAndLeaveNoPartialFile) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"full device", "/dev/full", "No space left on device"},
      {"missing folder", (dir_ / "missing" / "out.txt").string(), "No such file or directory"},
      {"a folder in the way", dir_.string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutputFile file(c.path);
    file.Write(std::string(100000, 'x'));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.error().find(c.path), std::string::npos) << file.error();
    EXPECT_NE(file.error().find(c.reason), std::string::npos) << file.error();
  }
  EXPECT_EQ(Entries(), 0);
}

// A file size limit makes a write fail half way, as a disk that fills up does.
TEST_F(OutputFileTest, AWriteCutShortFailsAndKeepsTheOldFile) {
  const fs::path path = dir_ / "out.txt";
  std::ofstream(path) << "old contents";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    OutputFile file(path.string());
    const bool wrote = file.Write(std::string(10000, 'x'));
    const bool committed = file.Commit();
    _exit(!wrote && !committed && file.error().find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fixture::ReadWholeFile(path), "old contents");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(OutputFileTest, WriteWholeFileReportsTheFirstError) {
  EXPECT_EQ(WriteWholeFile((dir_ / "a.txt").string(), "abc"), "");
  EXPECT_EQ(fixture::ReadWholeFile(dir_ / "a.txt"), "abc");
  EXPECT_EQ(WriteWholeFile("/dev/full", "abc"), "cannot write /dev/full: No space left on device");
}

}  // namespace
}  // namespace voxflight::output
