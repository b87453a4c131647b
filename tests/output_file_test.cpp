// Files written whole or not at all: the happy path and every way a write can fail.
#include "frontends/common/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

TEST_F(OutputFileTest, WritesTheWholeFileAndReplacesAnOldOne) {
  const fs::path path = dir_ / "out.txt";
  std::ofstream(path) << "old contents";
  OutputFile file(path.string());
  ASSERT_TRUE(file.Write("new "));
  ASSERT_TRUE(file.Write("contents"));
  EXPECT_EQ(Entries(), 2) << "the temporary lives beside the target until the rename";
  ASSERT_TRUE(file.Commit()) << file.error();
  EXPECT_EQ(fixture::ReadWholeFile(path), "new contents");
  EXPECT_EQ(Entries(), 1);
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
