// voxflight-replay: the game run headless on a script, for tests and tools.
#include <iostream>
#include <string>
#include <vector>

#include "replay.h"

int main(int argc, char** argv) {
  using namespace voxflight::replay;
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    // One line for one mistake; the usage is a --help away.
    std::cerr << "voxflight-replay: " << error << " (try --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "voxflight-replay " << VOXFLIGHT_VERSION << "\n";
    return 0;
  }
  return RunReplay(options, std::cerr);
}
