// voxflight: the game in a window, at 70 frames a second.
#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/end_signals.h"
#include "frontends/window/flight_files.h"
#include "frontends/window/held_stderr.h"
#include "frontends/window/options.h"
#include "frontends/window/session.h"
#include "frontends/window/settings.h"

int main(int argc, char** argv) {
  using namespace voxflight::window;
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "voxflight: %s (see voxflight --help)\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    if (options.help) {
      // With the keys as the settings file binds them; what is wrong with it is said when playing.
      Settings bound;
      std::vector<std::string> ignored;
      if (const auto path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
        LoadSettings(*path, bound, ignored);
      }
      std::fputs(UsageText(bound).c_str(), stdout);
    } else {
      std::printf("voxflight %s\n", VOXFLIGHT_VERSION);
    }
    // A standard output that does not take the text (a full disk, a closed pipe) is a failure.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "voxflight: cannot write to standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
      return 1;
    }
    return 0;
  }
  const std::optional<std::string> settings_path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (const std::string clash = CheckFileClashes(options.playback, options.record, options.state, settings_path);
      !clash.empty()) {
    std::fprintf(stderr, "voxflight: %s\n", clash.c_str());
    return 2;
  }
  // The file first, the command line over it; a bad value in the file is said and skipped.
  Settings settings;
  if (const auto& path = settings_path) {
    std::vector<std::string> problems;
    LoadSettings(*path, settings, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "voxflight: %s\n", problem.c_str());
  }
  ApplyOptions(options, settings);
  // A display connection that dies under a write must end in the library's error path with a
  // message, not in a silent signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit fails a write with a message, and the flight goes on. Ctrl+C, kill, a
  // closed terminal or Ctrl+\ end the game as closing its window does, the recording written.
  // Set before SDL starts, which then leaves these signals to the program.
  voxflight::signals::IgnoreFileSizeLimitSignal();
  voxflight::signals::AskToEndOnSignals();
  HeldStandardError held;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    held.Release(false);
    std::fprintf(stderr, "voxflight: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  if (IsDisplaylessDriver() && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    SDL_Quit();
    held.Release(false);
    std::fprintf(stderr, "voxflight: cannot open a window: no display found (check DISPLAY or WAYLAND_DISPLAY)\n");
    return 1;
  }
  held.Release(true);
  // Gamepads are a bonus: without them the game is played with the mouse as ever.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "voxflight: gamepads cannot be used: %s\n", SDL_GetError());
  }
  const int status = WindowSession(options, settings, settings_path).Run();
  SDL_Quit();
  return status;
}
