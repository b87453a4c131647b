// voxflight: the game in a window, at 70 frames a second.
#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/program.h"
#include "platform/clock.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "frontends/window/flight_files.h"
#include "frontends/window/frame_pacer.h"
#include "frontends/window/frame_wait.h"
#include "frontends/window/game_window.h"
#include "frontends/window/input.h"
#include "frontends/window/input_latency.h"
#include "frontends/window/message_echo.h"
#include "frontends/window/options.h"
#include "frontends/window/screenshot.h"
#include "frontends/window/settings.h"
#include "frontends/window/start_mode.h"
#include "frontends/window/test_pad.h"
#include "frontends/window/title_notices.h"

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

// What the libraries under SDL write to standard error while SDL looks for a display, held
// back: when there is none, the video layers each say so in their own words (a missing
// XDG_RUNTIME_DIR, a refused connection) before the program's one line; when there is one,
// what they said is let through.
class HeldStandardError {
 public:
  HeldStandardError() {
    std::fflush(stderr);
    held_ = memfd_create("voxflight-stderr", MFD_CLOEXEC);
    saved_ = held_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) Close();
  }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;
  ~HeldStandardError() { Release(true); }

  // Standard error back as it was; with `pass`, what was held is written to it.
  void Release(bool pass) {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    if (pass && lseek(held_, 0, SEEK_SET) == 0) {
      char buffer[4096];
      ssize_t n = 0;
      while ((n = read(held_, buffer, sizeof buffer)) > 0) {
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) != n) break;
      }
    }
    Close();
  }

 private:
  void Close() {
    if (saved_ >= 0) close(saved_);
    if (held_ >= 0) close(held_);
    saved_ = held_ = -1;
  }

  int held_ = -1;
  int saved_ = -1;
};

// A setting's real as the player wrote it: the shortest decimal that reads back as the float,
// read as a double, so that 0.15 in the settings is the 0.15 the stick's table is made with.
double AsWritten(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

constexpr uint64_t kNoticeMs = 2000;

// F12: the frame as shown, into the desktop's pictures folder, saved beside the frame loop.
// A failure is said and the game goes on.
class Screenshots {
 public:
  explicit Screenshots(int scale) : saver_(scale) {}

  void Take(const Screen& screen, TitleNotices& notices) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (!saver_.Start(screen, local)) notices.Flash("still saving the last screenshot", SDL_GetTicks64(), kNoticeMs);
  }

  // Says how the screenshot being saved went, once it is done; with `wait`, waits for it.
  void Report(TitleNotices& notices, bool wait = false) {
    if (wait) saver_.Wait();
    const std::optional<SavedScreenshot> saved = saver_.TakeResult();
    if (!saved) return;
    if (!saved->error.empty()) {
      std::fprintf(stderr, "voxflight: %s\n", saved->error.c_str());
      notices.Flash("screenshot failed", SDL_GetTicks64(), kNoticeMs);
      return;
    }
    std::printf("voxflight: screenshot saved to %s\n", saved->path.c_str());
    std::fflush(stdout);
    notices.Flash("screenshot saved", SDL_GetTicks64(), kNoticeMs);
  }

 private:
  ScreenshotSaver saver_;
};

// Pause, crosshair, message echo and the window's notices: what the window adds around the
// game's frame, kept in step with it once per pass of the loop.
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

  void AfterStep(const Game& game) { echo_.AfterFrame(game.state.message, game.state.message_timer, SDL_GetTicks64()); }

  void ShowTitle(const InputPump& input, GameWindow& window, TitleNotices& notices) {
    const uint64_t now_ms = SDL_GetTicks64();
    notices.Update(now_ms);
    if (title_.Set(input.paused(), notices.text(), echo_.Shown(now_ms), echo_.hits())) {
      SDL_SetWindowTitle(window.handle(), title_.c_str());
    }
  }

 private:
  Settings& settings_;
  std::optional<std::string> settings_path_;
  MessageEcho echo_;
  WindowTitle title_;
};

// A recording played back: its frames' input in turn, then the game left at its last frame.
struct Playback {
  script::Script script;
  std::optional<script::ScriptPlayer> player;
  bool ended = false;
};

int RunInWindow(const Options& options, Settings settings, std::optional<std::string> settings_path) {
  std::string pad_error;
  const std::unique_ptr<TestPad> test_pad = TestPad::FromEnvironment(pad_error);
  if (!pad_error.empty()) {
    std::fprintf(stderr, "voxflight: %s\n", pad_error.c_str());
    return 2;
  }
  std::optional<Playback> playback;
  std::optional<uint32_t> seed = settings.seed;
  bool no_mouse = options.no_mouse;
  if (options.playback) {
    playback.emplace();
    if (const std::string error = LoadPlayback(*options.playback, options.seed, playback->script); !error.empty()) {
      std::fprintf(stderr, "voxflight: %s\n", error.c_str());
      return 2;
    }
    const script::Header& header = playback->script.header;
    // The recording's own seed makes its world; the settings file's does not get a say.
    if (header.seed && !options.seed) seed = header.seed;
    no_mouse = no_mouse || header.no_mouse;
    playback->player.emplace(playback->script);
  }
  GameWindow window;
  if (const std::string error = window.Open({settings.window_size, settings.fullscreen, settings.scaling});
      !error.empty()) {
    std::fprintf(stderr, "voxflight: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  auto game = std::make_unique<Game>();
  // SDL cannot ask whether a pointing device is attached; every desktop video driver has one,
  // the displayless ones (chosen on purpose through SDL_VIDEODRIVER) do not.
  game->machine.mouse.set_present(!no_mouse && !IsDisplaylessDriver());
  // The seed is settled here even when it comes from the clock, so that a recording names it.
  if (!seed) seed = SeedFromClock(SystemClock());
  StartUp(*game, *seed);
  if (game->phase == Phase::kFailed) {
    std::fprintf(stderr, "voxflight: %s\n", game->startup_error.c_str());
    return 1;
  }

  // The view mode at start, chosen by its key before the first frame as a player would, so
  // that a recording holds it; a recording played back holds it already.
  if (const uint8_t key = StartModeKey(settings.start_mode);
      key != 0 && !playback && game->phase == Phase::kRunning) {
    game->machine.keyboard.PushChar(key);
  }

  std::optional<FlightRecording> recording;
  if (options.record) {
    recording.emplace(*options.record, *seed, !game->machine.mouse.present());
    if (!recording->error().empty()) {
      std::fprintf(stderr, "voxflight: %s; flying on without recording\n", recording->error().c_str());
      recording.reset();
    }
  }
  std::optional<StateFile> state_file;
  if (options.state) {
    state_file.emplace(*options.state);
    if (!state_file->error().empty()) {
      std::fprintf(stderr, "voxflight: %s\n", state_file->error().c_str());
      return 1;
    }
  }

  TitleNotices notices;
  // In playback the window's input goes to a machine of its own, where only the keys that end
  // the playback are looked for; the recording drives the game.
  Machine window_only;
  InputPump input(game->machine.mouse.present() && !playback, {settings.mouse_sensitivity, settings.invert},
                  {AsWritten(settings.deadzone), settings.invert, settings.button_layout}, notices);
  input.set_pause_on_focus_loss(settings.pause_on_focus_loss);
  InputLatency latency;
  if (options.frame_stats && !playback) input.set_latency(&latency);
  WindowAids aids(settings, std::move(settings_path));
  Screenshots screenshots(options.screenshot_scale);
  SDL_StartTextInput();
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  FramePacer pacer(frequency, kFramesPerSecond);
  FrameWait wait(window.handle(), frequency);
  const uint64_t first_frame = SDL_GetPerformanceCounter();
  uint64_t last_frame = first_frame;
  uint64_t frames = 0;  // shown
  int64_t steps = 0;    // of the game
  pacer.Start(first_frame);
  in_frame_loop = true;
  std::atexit(ReportLostDisplay);
  FrameCosts costs;
  FrameInput played;
  auto phase_now = [&game] {
    const bool reading_line = game->phase == Phase::kReadingLine;
    return InputPump::Phase{reading_line, reading_line ? kKeyEnter : kKeyEscape};
  };
  // Each pass: the events, the game's frame, its present at once, then the wait, which takes
  // the events as they arrive. Input reaches the game only at a frame's start, when the game
  // reads its devices, so the present right after the frame is the soonest it can show.
  for (;;) {
    if (test_pad) test_pad->Apply(frames);
    input.SetViewMode(game->state.view_mode);
    bool running = true;
    if (playback) {
      input.Pump(window, window_only, InputPump::Phase{});
      bool escape = input.close_requested();
      for (KeyText k = window_only.keyboard.PollKey(); !k.empty(); k = window_only.keyboard.PollKey()) {
        escape = escape || k.Is(static_cast<char>(kKeyEscape));
      }
      if (escape) break;
      if (!playback->ended && !playback->player->Next(played)) playback->ended = true;
      if (!playback->ended) ApplyFrameInput(game->machine, played);
    } else {
      input.Pump(window, game->machine, phase_now());
    }
    aids.AfterEvents(input, window, *game);
    if (input.paused()) {
      // No frame runs and none is recorded: the picture stays, shown again only when the
      // window needs it.
      window.Present(game->machine.screen);
      if (input.TakeScreenshotRequest()) screenshots.Take(game->machine.screen, notices);
      screenshots.Report(notices);
      aids.ShowTitle(input, window, notices);
      wait.Until(pacer.NextDeadline(), input, window, playback ? window_only : game->machine,
                 playback ? InputPump::Phase{} : phase_now());
      last_frame = SDL_GetPerformanceCounter();
      pacer.BeginFrame(last_frame);
      continue;
    }
    const CostMark before_step = options.frame_stats ? CostMark::Now() : CostMark{};
    const int keys_before = game->machine.keyboard.pending();
    if (!playback || !playback->ended) {
      if (recording) recording->BeforeStep(*game);
      if (state_file) state_file->BeforeStep(*game);
      running = Step(*game);
      ++steps;
      aids.AfterStep(*game);
      if (recording) recording->AfterStep(*game);
      if (state_file) state_file->AfterStep(steps, *game);
      // A recording that ends, or whose flight ends, leaves its last frame in view until Escape.
      if (playback && !running) playback->ended = true;
      if (playback && playback->ended) notices.SetLasting("the recording has ended; Escape closes");
    }
    ++frames;
    const CostMark before_present = options.frame_stats ? CostMark::Now() : CostMark{};
    const bool drawn = window.Present(game->machine.screen);
    if (options.frame_stats) {
      costs.Add(before_step, before_present, CostMark::Now(), drawn);
      latency.FramePresented(keys_before - game->machine.keyboard.pending(), SDL_GetTicks());
    }
    if (input.TakeScreenshotRequest()) screenshots.Take(game->machine.screen, notices);
    screenshots.Report(notices);
    aids.ShowTitle(input, window, notices);
    if (!running && !playback) break;
    wait.Until(pacer.NextDeadline(), input, window, playback ? window_only : game->machine,
               playback ? InputPump::Phase{} : phase_now());
    last_frame = SDL_GetPerformanceCounter();
    pacer.BeginFrame(last_frame);
  }
  in_frame_loop = false;
  screenshots.Report(notices, true);
  int status = 0;
  if (recording) {
    if (const std::string error = recording->Finish(); !error.empty()) {
      std::fprintf(stderr, "voxflight: %s; the recording is lost\n", error.c_str());
    }
  }
  if (state_file) {
    if (const std::string error = state_file->Finish(); !error.empty()) {
      std::fprintf(stderr, "voxflight: %s\n", error.c_str());
      status = 1;
    }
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
  return status;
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
  const std::optional<std::string> settings_path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (const auto& path = settings_path) {
    std::vector<std::string> problems;
    LoadSettings(*path, settings, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "voxflight: %s\n", problem.c_str());
  }
  ApplyOptions(options, settings);
  // A display connection that dies under a write must end in the library's error path with a
  // message, not in a silent signal.
  std::signal(SIGPIPE, SIG_IGN);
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
  const int status = RunInWindow(options, settings, settings_path);
  SDL_Quit();
  return status;
}
