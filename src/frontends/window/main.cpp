// voxflight: the game in a window, at 70 frames a second.
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/program.h"
#include "platform/clock.h"
#include "frontends/window/frame_pacer.h"
#include "frontends/window/frame_wait.h"
#include "frontends/window/game_window.h"
#include "frontends/window/input.h"
#include "frontends/window/input_latency.h"
#include "frontends/window/message_echo.h"
#include "frontends/window/options.h"
#include "frontends/window/settings.h"
#include "frontends/window/start_mode.h"

namespace voxflight::window {
namespace {

// The rate of the 320x200 mode's monitor, which every movement in the game is paced by.
constexpr uint32_t kFramesPerSecond = 70;

// A moment on the wall clock and on this thread's processor clock, for --frame-stats.
struct CostMark {
  uint64_t wall_ns = 0;
  uint64_t cpu_ns = 0;

  static CostMark Now() {
    auto read = [](clockid_t clock) {
      timespec t{};
      clock_gettime(clock, &t);
      return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
    };
    return {read(CLOCK_MONOTONIC), read(CLOCK_THREAD_CPUTIME_ID)};
  }
};

// Where a frame's time goes: the game's step, and the presents that drew a new picture or
// showed the window again (the others only compare the frame with the one shown).
class FrameCosts {
 public:
  void Add(const CostMark& step, const CostMark& present, const CostMark& end, bool drawn) {
    step_cpu_ns_ += present.cpu_ns - step.cpu_ns;
    if (!drawn) return;
    ++drawn_;
    present_wall_ns_ += end.wall_ns - present.wall_ns;
    present_cpu_ns_ += end.cpu_ns - present.cpu_ns;
  }

  void Print(uint64_t frames) const {
    auto mean_ms = [](uint64_t total_ns, uint64_t count) {
      return count > 0 ? static_cast<double>(total_ns) / 1e6 / static_cast<double>(count) : 0.0;
    };
    std::fprintf(stderr, " drawn=%llu present_ms=%.3f present_cpu_ms=%.3f step_cpu_ms=%.3f",
                 static_cast<unsigned long long>(drawn_), mean_ms(present_wall_ns_, drawn_),
                 mean_ms(present_cpu_ns_, drawn_), mean_ms(step_cpu_ns_, frames));
  }

 private:
  uint64_t drawn_ = 0;
  uint64_t present_wall_ns_ = 0;
  uint64_t present_cpu_ns_ = 0;
  uint64_t step_cpu_ns_ = 0;
};

// Set while frames are being shown. A display connection that dies ends the process from inside
// the windowing library (its I/O error handler calls exit), so the line saying what happened
// can only come from an exit handler.
bool in_frame_loop = false;

void ReportLostDisplay() {
  if (in_frame_loop) std::fputs("voxflight: the connection to the display was lost\n", stderr);
}

// SDL's video drivers that show nothing, which it falls back on when it finds no display.
bool IsDisplaylessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Pause, crosshair, message echo: what the window adds around the game's frame, kept in step
// with it once per pass of the loop.
class WindowAids {
 public:
  WindowAids(Settings& settings, std::optional<std::string> settings_path)
      : settings_(settings), settings_path_(std::move(settings_path)) {}

  void AfterEvents(InputPump& input, GameWindow& window, const Game& game) {
    if (input.TakeCrosshairToggle()) {
      settings_.crosshair = !settings_.crosshair;
      if (settings_path_) {
        const std::string error = SaveSettings(*settings_path_, settings_, "crosshair");
        if (!error.empty()) std::fprintf(stderr, "voxflight: %s\n", error.c_str());
      }
    }
    // Over the flight only: the line input has nothing to aim at.
    window.SetCrosshair(settings_.crosshair && game.phase == Phase::kRunning);
  }

  void AfterFrame(const Game& game) { echo_.AfterFrame(game.state.message, game.state.message_timer, SDL_GetTicks64()); }

  void UpdateTitle(const InputPump& input, GameWindow& window) {
    if (title_.Set(input.paused(), echo_.Shown(SDL_GetTicks64()), echo_.hits())) {
      SDL_SetWindowTitle(window.handle(), title_.c_str());
    }
  }

 private:
  Settings& settings_;
  std::optional<std::string> settings_path_;
  MessageEcho echo_;
  WindowTitle title_;
};

int RunInWindow(const Options& options, Settings settings, std::optional<std::string> settings_path) {
  GameWindow window;
  if (const std::string error = window.Open({settings.window_size, settings.fullscreen, settings.scaling});
      !error.empty()) {
    std::fprintf(stderr, "voxflight: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  auto game = std::make_unique<Game>();
  // SDL cannot ask whether a pointing device is attached; every desktop video driver has one,
  // the displayless ones (chosen on purpose through SDL_VIDEODRIVER) do not.
  game->machine.mouse.set_present(!options.no_mouse && !IsDisplaylessDriver());
  StartUp(*game, settings.seed ? *settings.seed : SeedFromClock(SystemClock()));
  if (game->phase == Phase::kFailed) {
    std::fprintf(stderr, "voxflight: %s\n", game->startup_error.c_str());
    return 1;
  }
  // The view mode at start, chosen by its key before the first frame as a player would.
  if (const uint8_t key = StartModeKey(settings.start_mode); key != 0 && game->phase == Phase::kRunning) {
    game->machine.keyboard.PushChar(key);
  }

  InputPump input(game->machine.mouse.present(), {settings.mouse_sensitivity, settings.invert});
  input.set_pause_on_focus_loss(settings.pause_on_focus_loss);
  InputLatency latency;
  if (options.frame_stats) input.set_latency(&latency);
  WindowAids aids(settings, std::move(settings_path));
  SDL_StartTextInput();
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  FramePacer pacer(frequency, kFramesPerSecond);
  FrameWait wait(window.handle(), frequency);
  const uint64_t first_frame = SDL_GetPerformanceCounter();
  uint64_t last_frame = first_frame;
  uint64_t frames = 0;
  pacer.Start(first_frame);
  in_frame_loop = true;
  std::atexit(ReportLostDisplay);
  FrameCosts costs;
  auto phase_now = [&game] {
    const bool reading_line = game->phase == Phase::kReadingLine;
    return InputPump::Phase{reading_line, reading_line ? kKeyEnter : kKeyEscape};
  };
  // Each pass: the events, the game's frame, its present, then the wait. The present follows
  // the frame at once, so what a frame shows is on the screen as early as it can be; input
  // reaches the game only at the start of a frame, when the game reads its devices.
  for (;;) {
    input.Pump(window, game->machine, phase_now());
    aids.AfterEvents(input, window, *game);
    if (input.paused()) {
      // No frame runs: the picture stays, shown again only when the window needs it.
      window.Present(game->machine.screen);
      aids.UpdateTitle(input, window);
    } else {
      const int keys_before = game->machine.keyboard.pending();
      const CostMark before_step = options.frame_stats ? CostMark::Now() : CostMark{};
      const bool running = Step(*game);
      ++frames;
      aids.AfterFrame(*game);
      const CostMark before_present = options.frame_stats ? CostMark::Now() : CostMark{};
      const bool drawn = window.Present(game->machine.screen);
      if (options.frame_stats) {
        costs.Add(before_step, before_present, CostMark::Now(), drawn);
        latency.FramePresented(keys_before - game->machine.keyboard.pending(), SDL_GetTicks());
      }
      if (!running) break;
      aids.UpdateTitle(input, window);
    }
    wait.Until(pacer.NextDeadline(), input, window, game->machine, phase_now());
    last_frame = SDL_GetPerformanceCounter();
    pacer.BeginFrame(last_frame);
  }
  in_frame_loop = false;
  if (game->phase == Phase::kFailed) {
    std::fprintf(stderr, "voxflight: %s\n", game->startup_error.c_str());
    return 1;
  }
  if (options.frame_stats) {
    // The rate between the first and the last frame's start, the span the pacing governs.
    const double seconds = static_cast<double>(last_frame - first_frame) / static_cast<double>(frequency);
    const double fps = seconds > 0 ? static_cast<double>(frames - 1) / seconds : 0.0;
    std::fprintf(stderr, "frames=%llu seconds=%.3f fps=%.2f renderer=%s", static_cast<unsigned long long>(frames),
                 seconds, fps, window.renderer_name());
    costs.Print(frames);
    std::fprintf(stderr, " inputs=%llu latency_median_ms=%u latency_worst_ms=%u\n",
                 static_cast<unsigned long long>(latency.count()), latency.MedianMs(), latency.WorstMs());
  }
  return 0;
}

}  // namespace
}  // namespace voxflight::window

int main(int argc, char** argv) {
  using namespace voxflight::window;
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "voxflight: %s (see voxflight --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("voxflight %s\n", VOXFLIGHT_VERSION);
    return 0;
  }
  // The file first, the command line over it; a bad value in the file is said and skipped.
  Settings settings;
  if (const auto path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
    std::vector<std::string> problems;
    LoadSettings(*path, settings, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "voxflight: %s\n", problem.c_str());
  }
  const std::optional<std::string> settings_path =
      SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  ApplyOptions(options, settings);
  // A display connection that dies under a write must end in the library's error path with a
  // message, not in a silent signal.
  std::signal(SIGPIPE, SIG_IGN);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "voxflight: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  if (IsDisplaylessDriver() && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    SDL_Quit();
    std::fprintf(stderr, "voxflight: cannot open a window: no display found (check DISPLAY or WAYLAND_DISPLAY)\n");
    return 1;
  }
  const int status = RunInWindow(options, settings, settings_path);
  SDL_Quit();
  return status;
}
