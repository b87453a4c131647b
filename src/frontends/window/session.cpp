// The game in the window from start to end: the files it reads, the window and the game's
// start-up, then the frame loop one pass at a time, and what is written and said at the end.
#include "frontends/window/session.h"

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "app/program.h"
#include "frontends/common/end_signals.h"
#include "frontends/common/flight_script.h"
#include "frontends/common/output_file.h"
#include "frontends/common/start_mode.h"
#include "platform/clock.h"

namespace voxflight::window {
namespace {

// Set while frames are being shown. A display connection that dies ends the process from inside
// the windowing library (its I/O error handler calls exit), so the line saying what happened,
// and the writing of the files the flight keeps, can only come from an exit handler.
WindowSession* in_frame_loop = nullptr;

void ReportLostDisplay() {
  if (WindowSession* session = std::exchange(in_frame_loop, nullptr)) {
    std::fputs("voxflight: the connection to the display was lost\n", stderr);
    session->WriteFiles();
    // What cannot be finished now (a screenshot being saved) leaves no named temporary either.
    output::RemoveTemporaries();
  }
}

}  // namespace

bool IsDisplaylessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

WindowSession::WindowSession(const Options& options, Settings settings, std::optional<std::string> settings_path)
    : options_(options),
      settings_(std::move(settings)),
      seed_(settings_.seed),
      no_mouse_(options.no_mouse),
      aids_(settings_, std::move(settings_path)),
      screenshots_(options.screenshot_scale),
      frequency_(SDL_GetPerformanceFrequency()),
      pacer_(frequency_, static_cast<uint32_t>(kFramesPerSecond)),
      stats_(options.frame_stats),
      high_(settings_.render_scale != 1),
      governor_(settings_.render_scale) {}

int WindowSession::Run() {
  if (const int status = SetUp(); status != 0) return status;
  StartLoop();
  // Each pass: the events, the game's frame, its present at once, then the wait, which takes
  // the events as they arrive. Input reaches the game only at a frame's start, when the game
  // reads its devices, so the present right after the frame is the soonest it can show.
  for (;;) {
    if (!TakeInput()) break;
    if (input_->paused()) {
      // No frame runs and none is recorded: the picture stays, shown again only when the
      // window needs it.
      ShowAids(drawn_scale_);
      window_.Present(game_->machine.screen, DrawnPicture(false));
      KeepFilesAndTitle();
    } else {
      const bool running = StepGame();
      Present();
      KeepFilesAndTitle();
      if (!running && !playback_) break;
    }
    WaitForNextFrame();
  }
  return Finish();
}

int WindowSession::SetUp() {
  std::string pad_error;
  test_pad_ = TestPad::FromEnvironment(pad_error);
  if (!pad_error.empty()) {
    std::fprintf(stderr, "voxflight: %s\n", pad_error.c_str());
    return 2;
  }
  if (options_.playback && !LoadRecordingToPlay()) return 2;
  if (const std::string error = window_.Open({settings_.window_size, settings_.fullscreen, settings_.scaling});
      !error.empty()) {
    std::fprintf(stderr, "voxflight: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  if (!StartGame()) return 1;
  if (high_) {
    picture_.resize(static_cast<size_t>(kLargestPictureBytes));
    workers_ = std::make_unique<PictureWorkers>(PictureThreads(settings_.threads));
  }
  return OpenOutputFiles() ? 0 : 1;
}

bool WindowSession::LoadRecordingToPlay() {
  playback_.emplace();
  if (const std::string error = script::LoadFlight(*options_.playback, options_.seed, playback_->script); !error.empty()) {
    std::fprintf(stderr, "voxflight: %s\n", error.c_str());
    return false;
  }
  const script::Header& header = playback_->script.header;
  // The recording's own seed makes its world; the settings file's does not get a say.
  if (header.seed && !options_.seed) seed_ = header.seed;
  no_mouse_ = no_mouse_ || header.no_mouse;
  playback_->player.emplace(playback_->script);
  playback_->checks.emplace(playback_->script);
  playback_->frames = playback_->script.frames();
  return true;
}

bool WindowSession::StartGame() {
  game_ = std::make_unique<Game>();
  game_->keep_landscape = high_;
  // SDL cannot ask whether a pointing device is attached; every desktop video driver has one,
  // the displayless ones (chosen on purpose through SDL_VIDEODRIVER) do not.
  game_->machine.mouse.set_present(!no_mouse_ && !IsDisplaylessDriver());
  // A round flies the world of the day unless --seed names another.
  if (options_.challenge && !playback_) {
    if (!options_.seed) seed_ = SeedOfToday(std::time(nullptr));
    round_.emplace(DataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), *seed_, std::time(nullptr),
                   int64_t{options_.round_seconds} * kFramesPerSecond);
  }
  // The seed is settled here even when it comes from the clock, so that a recording names it.
  if (!seed_) seed_ = SeedFromClock(SystemClock());
  StartUp(*game_, *seed_);
  if (game_->phase == Phase::kFailed) {
    std::fprintf(stderr, "voxflight: %s\n", game_->startup_error.c_str());
    return false;
  }
  // The view mode at start, chosen by its key before the first frame as a player would, so
  // that a recording holds it; a recording played back holds it already.
  if (const uint8_t key = StartModeKey(settings_.start_mode);
      key != 0 && !playback_ && game_->phase == Phase::kRunning) {
    game_->machine.keyboard.PushChar(key);
  }
  return true;
}

bool WindowSession::OpenOutputFiles() {
  if (round_) {
    // A round is always recorded: the recording proves its score.
    std::string error;
    round_recording_ = options_.record ? *options_.record : round_->RecordingPath(error);
    if (round_recording_.empty()) {
      std::fprintf(stderr, "voxflight: %s\n", error.c_str());
      return false;
    }
  }
  if (options_.record || round_) {
    recording_.emplace(round_ ? round_recording_ : *options_.record, *seed_, !game_->machine.mouse.present());
    if (round_) recording_->MarkRound(round_->round_frames());
    if (!recording_->error().empty()) {
      std::fprintf(stderr, "voxflight: %s; flying on without recording\n", recording_->error().c_str());
      recording_.reset();
      output_lost_ = true;
    }
  }
  if (options_.state) {
    state_file_.emplace(*options_.state);
    if (!state_file_->error().empty()) {
      std::fprintf(stderr, "voxflight: %s\n", state_file_->error().c_str());
      return false;
    }
  }
  return true;
}

void WindowSession::StartLoop() {
  input_.emplace(game_->machine.mouse.present() && !playback_,
                 PointerFeel{settings_.mouse_sensitivity, settings_.invert},
                 PadFeel{settings_.deadzone, settings_.invert, settings_.button_layout}, notices_);
  input_->set_pause_on_focus_loss(settings_.pause_on_focus_loss);
  input_->set_bindings(settings_.keys);
  if (options_.frame_stats && !playback_) input_->set_latency(&stats_.latency());
  SDL_StartTextInput();
  wait_.emplace(window_.handle(), frequency_);
  const uint64_t first_frame = SDL_GetPerformanceCounter();
  stats_.Start(first_frame);
  pacer_.Start(first_frame);
  in_frame_loop = this;
  std::atexit(ReportLostDisplay);
  if (settings_.sound && game_->phase == Phase::kRunning) sound_.Open(game_->state);
}

bool WindowSession::TakeInput() {
  if (signals::EndRequested() != 0 && !end_asked_) {
    // A signal asking the game to end is taken as SDL takes SIGTERM by itself: as a request to
    // close, so that the game ends as it does when its window is closed.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    end_asked_ = true;
  }
  if (test_pad_) test_pad_->Apply(stats_.frames());
  input_->SetViewMode(game_->state.view_mode);
  if (playback_) {
    if (!TakePlaybackInput()) return false;
  } else {
    input_->Pump(window_, game_->machine, GamePhase());
  }
  aids_.AfterEvents(*input_, window_, *game_);
  if (input_->TakeMuteToggle()) {
    muted_ = !muted_;
    notices_.Flash(muted_ ? "sound muted" : "sound on", SDL_GetTicks64(), 2000);
  }
  // A pause stops the sound; so does leaving the window, paused or not.
  const bool focused = (SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  sound_.SetGain(SoundGain(settings_.volume, settings_.sound, muted_, input_->paused() || !focused));
  return true;
}

bool WindowSession::TakePlaybackInput() {
  input_->Pump(window_, window_only_, InputPump::Phase{});
  bool escape = input_->close_requested();
  for (KeyText k = window_only_.keyboard.PollKey(); !k.empty(); k = window_only_.keyboard.PollKey()) {
    escape = escape || k.Is(static_cast<char>(kKeyEscape));
  }
  if (escape) return false;
  if (!playback_->ended && !playback_->player->Next(played_)) playback_->ended = true;
  if (!playback_->ended) ApplyFrameInput(game_->machine, played_);
  return true;
}

bool WindowSession::StepGame() {
  stats_.StepBegins(game_->machine.keyboard.pending());
  bool running = true;
  if (!playback_ || !playback_->ended) {
    if (recording_) recording_->BeforeStep(*game_);
    if (state_file_) state_file_->BeforeStep(*game_);
    running = Step(*game_);
    ++steps_;
    aids_.AfterStep(*game_);
    sound_.AfterPass(game_->state);
    if (recording_) {
      recording_->AfterStep(*game_);
      if (recording_->full() && !output_lost_) {
        std::fprintf(stderr, "voxflight: the recording %s has reached %zu MiB, the most a recording may hold; "
                     "the rest of the flight is not recorded\n", options_.record->c_str(), script::kMaxScriptBytes >> 20);
        output_lost_ = true;
      }
    }
    if (state_file_) state_file_->AfterStep(steps_, *game_);
    if (playback_) CheckPlayback(running);
    if (round_) {
      // Time is up: the host presses Escape for the player, so that the round's end is recorded.
      if (round_->AfterStep(steps_, *game_)) game_->machine.keyboard.Push(script::TypedKeystroke(kKeyEscape));
      notices_.SetLasting(round_->Title());
    }
  } else {
    sound_.NoPass();
  }
  return running;
}

void WindowSession::CheckPlayback(bool running) {
  script::CheckPlayer& checks = *playback_->checks;
  const int64_t frame = playback_->player->frame();
  // A recording that ends, or whose flight ends, or that no longer matches this version's game,
  // leaves its last frame in view until Escape.
  if (!playback_->ended && !checks.AfterFrame(frame, *game_)) playback_->ended = true;
  if (!running || frame == playback_->frames) playback_->ended = true;
  if (!playback_->ended) return;
  checks.AtEnd(frame);
  if (checks.differs()) {
    std::fprintf(stderr, "voxflight: %s\n", checks.difference().c_str());
    notices_.SetLasting(checks.difference() + "; Escape closes");
    playback_differs_ = true;
  } else {
    notices_.SetLasting(checks.has_checks() ? "the recording has ended, verified; Escape closes"
                                            : "the recording has ended; Escape closes");
  }
}

void WindowSession::ShowAids(int render_scale) {
  const challenge::RoundTime left = round_ ? round_->Time() : challenge::RoundTime{};
  aids_.ShowOverPicture(*input_, window_, round_ ? left.countdown_text() : std::string_view(), render_scale);
}

void WindowSession::Present() {
  ShowAids(high_ ? scale_ : 1);
  stats_.PresentBegins();
  const uint64_t begun = high_ ? SDL_GetPerformanceCounter() : 0;
  if (high_ && scale_ > 1) {
    DrawPicture(*game_, scale_, picture_.data(), workers_.get());
    drawn_scale_ = scale_;
  } else {
    drawn_scale_ = 1;
  }
  const uint64_t cast = high_ ? SDL_GetPerformanceCounter() : 0;
  const bool drawn = window_.Present(game_->machine.screen, DrawnPicture(true));
  stats_.PresentEnds(drawn, game_->machine.keyboard.pending(), options_.frame_stats ? SDL_GetTicks() : 0);
  if (high_) GovernScale(drawn, begun, cast);
}

PictureView WindowSession::DrawnPicture(bool fresh) const {
  if (drawn_scale_ <= 1) return {};
  return {picture_.data(), drawn_scale_, fresh};
}

void WindowSession::GovernScale(bool drawn, uint64_t begun, uint64_t cast) {
  const PixelRect area = window_.picture_area();
  // A window not shown (minimised) says nothing of the time a picture takes.
  if (!drawn || area.width <= 0 || area.height <= 0) return;
  const int cap = AutoRenderScale(area);
  if (!governor_started_) {
    scale_ = governor_.Start(cap);
    governor_started_ = true;
    stats_.set_render_scale(scale_, cap);
    return;
  }
  // The picture's drawing grows with the scale; its present, of the same area whatever the
  // scale, does not.
  const uint64_t now = SDL_GetPerformanceCounter();
  const auto us = [this](uint64_t ticks) { return static_cast<int64_t>(ticks * 1'000'000 / frequency_); };
  scale_ = governor_.Next(cap, us(now - begun), 1'000'000 / kFramesPerSecond, us(now - cast));
  stats_.set_render_scale(scale_, cap);
}

void WindowSession::KeepFilesAndTitle() {
  if (input_->TakeScreenshotRequest()) {
    const PictureView shown = settings_.screenshot == settings::ScreenshotOf::kPicture ? DrawnPicture(false) : PictureView{};
    screenshots_.Take(game_->machine.screen, notices_, shown.pixels, shown.scale);
  }
  screenshots_.Report(notices_);
  aids_.ShowTitle(*input_, window_, notices_);
}

void WindowSession::WaitForNextFrame() {
  wait_->Until(pacer_.NextDeadline(), *input_, window_, playback_ ? window_only_ : game_->machine,
               playback_ ? InputPump::Phase{} : GamePhase());
  const uint64_t now = SDL_GetPerformanceCounter();
  stats_.FrameStarts(now);
  pacer_.BeginFrame(now);
}

int WindowSession::Finish() {
  in_frame_loop = nullptr;
  screenshots_.Report(notices_, true);
  const int status = WriteFiles();
  if (options_.frame_stats) std::fprintf(stderr, "%s\n", stats_.Line(frequency_, window_.renderer_name()).c_str());
  return status;
}

int WindowSession::WriteFiles() {
  if (recording_) {
    const std::string error = recording_->Finish(*game_);
    if (!error.empty()) {
      std::fprintf(stderr, "voxflight: %s; the recording is lost\n", error.c_str());
      output_lost_ = true;
    }
    recording_.reset();
    if (round_) {
      std::printf("voxflight: %s\n", round_->Finish(round_recording_, error.empty()).c_str());
      std::printf("voxflight: the round's recording: %s\n", round_recording_.c_str());
      std::fflush(stdout);
      round_.reset();
    }
  }
  if (state_file_) {
    if (const std::string error = state_file_->Finish(); !error.empty()) {
      std::fprintf(stderr, "voxflight: %s\n", error.c_str());
      output_lost_ = true;
    }
    state_file_.reset();
  }
  return output_lost_ || playback_differs_ || screenshots_.any_lost() || aids_.settings_lost() ? 1 : 0;
}

InputPump::Phase WindowSession::GamePhase() const {
  const bool reading_line = game_->phase == Phase::kReadingLine;
  return InputPump::Phase{reading_line, EndingKey(reading_line)};
}

}  // namespace voxflight::window
