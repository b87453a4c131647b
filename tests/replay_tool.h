// Running the real voxflight-replay from a test: arguments in, status and output streams out,
// optionally under a file size limit or inside a shell command that prepares the ground.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace voxflight::replay_tool {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;  // exit status, or -1 when the tool did not exit normally
  int signal = 0;   // the signal that ended the tool, if one did
  std::string out;
  std::string err;
};

struct RunSetup {
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE for the tool, in bytes
  // A shell command run first in place of the tool: it gets the tool as "$0" and its arguments
  // as "$@" and ends with `exec "$0" "$@"` or runs it itself.
  std::vector<std::string> wrapper;
  std::optional<fs::path> stdin_file;  // standard input; /dev/null otherwise
  std::optional<fs::path> cwd;         // the folder the tool runs in; the test's own otherwise
  // A signal sent to the tool once a file it writes exists (as Ctrl+C or kill would, half way).
  struct Interrupt {
    int signal;
    fs::path once_exists;
  };
  std::optional<Interrupt> interrupt;
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Runs the tool with its output streams in files of `streams_dir`.
inline RunResult RunTool(const fs::path& streams_dir, const std::vector<std::string>& args, const RunSetup& setup = {}) {
  const fs::path out_path = streams_dir / "tool.stdout";
  const fs::path err_path = streams_dir / "tool.stderr";
  std::vector<std::string> all = setup.wrapper;
  all.push_back(VOXFLIGHT_REPLAY_BINARY);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string in_path = setup.stdin_file ? setup.stdin_file->string() : "/dev/null";
  const std::string cwd = setup.cwd ? setup.cwd->string() : std::string();
  RunResult r;
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork";
    return r;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (setup.file_size_limit) {
      const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const rlimit no_core{0, 0};  // a signal that dumps core (SIGQUIT) leaves no file
    setrlimit(RLIMIT_CORE, &no_core);
    // The tool must deal with SIGXFSZ itself: the test leaves it as a shell would.
    signal(SIGXFSZ, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  bool ended = false;
  if (setup.interrupt) {
    // Polled for up to 20 s; the tool may also end by itself first.
    for (int i = 0; i < 4000 && !(ended = waitpid(pid, &wstatus, WNOHANG) == pid); ++i) {
      std::error_code ec;
      if (fs::exists(setup.interrupt->once_exists, ec)) {
        kill(pid, setup.interrupt->signal);
        break;
      }
      usleep(5000);
    }
  }
  if (!ended) waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  r.out = fixture::ReadWholeFile(out_path);
  r.err = fixture::ReadWholeFile(err_path);
  return r;
}

// A fresh, empty folder per test (dir_), removed afterwards; the tool's output streams are kept
// beside it, not in it.
class ReplayToolTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir_); }
  RunResult RunReplay(const std::vector<std::string>& args, const RunSetup& setup = {}) {
    return RunTool(root_, args, setup);
  }
  // The names in a folder, sorted, joined by blanks.
  static std::string Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
    return joined;
  }
  fixture::ScratchFolder scratch_{"replay"};
  const fs::path root_ = scratch_.path();
  const fs::path dir_ = root_ / "work";
};

}  // namespace voxflight::replay_tool
