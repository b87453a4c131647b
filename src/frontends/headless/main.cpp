// voxflight-replay: the game run headless on a script, for tests and tools.
#include <csignal>
#include <iostream>

#include "frontends/headless/replay.h"

int main(int argc, char** argv) {
  using namespace voxflight::replay;
  // A file size limit then fails the write (EFBIG) with a message, instead of killing the tool
  // with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  if (const int status = ParseCommandLine(argc, argv, options, std::cout, std::cerr); status >= 0) return status;
  return options.timedemo_path ? RunTimedemo(options, std::cout, std::cerr) : RunReplay(options, std::cerr);
}
