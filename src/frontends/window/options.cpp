// Parsing the game window's command line.
#include "frontends/window/options.h"

namespace voxflight::window {

const char* const kUsage =
    "usage: voxflight [--no-mouse] [--seed STATE] [--frame-stats]\n"
    "  --no-mouse     play as if no mouse driver answered: the start-up message and a line of input\n"
    "  --seed STATE   generator state after the start-up reseed, 0..16777215 (default: the clock)\n"
    "  --frame-stats  at the end, print the frames shown, their rate and what drawing them cost\n"
    "                 on standard error\n"
    "  --help, --version\n"
    "In the window: the mouse steers once the window has it (click to capture it again after\n"
    "switching away); Alt+Enter or F11 switches between window and full screen; Escape ends.\n";

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--no-mouse") {
      options.no_mouse = true;
    } else if (a == "--frame-stats") {
      options.frame_stats = true;
    } else if (a == "--seed") {
      if (i + 1 >= args.size()) {
        error = "--seed needs a value";
        return false;
      }
      const std::string& v = args[++i];
      uint32_t n = 0;
      bool ok = !v.empty() && v.size() <= 8;
      for (const char c : v) {
        if (c < '0' || c > '9') ok = false;
        if (ok) n = n * 10 + static_cast<uint32_t>(c - '0');
      }
      if (!ok || n > 16777215) {
        error = "--seed " + v + " is not a whole number from 0 to 16777215";
        return false;
      }
      options.seed = n;
    } else {
      error = "unknown argument " + a;
      return false;
    }
  }
  return true;
}

}  // namespace voxflight::window
