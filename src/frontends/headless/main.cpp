// voxflight-replay: the game run headless on a script, for tests and tools.
#include <iostream>

#include "frontends/common/end_signals.h"
#include "frontends/headless/replay.h"

int main(int argc, char** argv) {
  using namespace voxflight::replay;
  // A file size limit fails the write (EFBIG) with a message; an interrupted run leaves no
  // temporary file behind.
  voxflight::signals::IgnoreFileSizeLimitSignal();
  voxflight::signals::EndOnSignals();
  Options options;
  if (const int status = ParseCommandLine(argc, argv, options, std::cout, std::cerr); status >= 0) return status;
  if (options.timedemo_path) return RunTimedemo(options, std::cout, std::cerr);
  if (options.verify_path) return RunVerify(options, std::cout, std::cerr);
  if (options.thumbnail) return RunThumbnail(options, std::cerr);
  return RunReplay(options, std::cerr);
}
