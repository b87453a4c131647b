// The game in the window from start to end: the files it reads, the window and the game's
// start-up, then the frame loop one pass at a time, and what is written and said at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/flight_check.h"
#include "frontends/common/frame_pacer.h"
#include "frontends/common/render_scale.h"
#include "frontends/common/script.h"
#include "frontends/window/files/challenge_round.h"
#include "frontends/window/files/flight_files.h"
#include "frontends/window/files/settings.h"
#include "frontends/window/input/input.h"
#include "frontends/window/input/test_pad.h"
#include "frontends/window/options.h"
#include "frontends/window/sound/sound_output.h"
#include "frontends/window/timing/frame_stats.h"
#include "frontends/window/timing/frame_wait.h"
#include "frontends/window/title/title_notices.h"
#include "frontends/window/title/window_aids.h"
#include "frontends/window/video/game_window.h"
#include "platform/machine.h"

namespace voxflight::window {

// SDL's video drivers that show nothing, which it falls back on when it finds no display.
bool IsDisplaylessDriver();

// A recording played back: its frames' input in turn, then the game left at its last frame.
struct Playback {
  script::Script script;
  std::optional<script::ScriptPlayer> player;
  std::optional<script::CheckPlayer> checks;
  int64_t frames = 0;  // the script's
  bool ended = false;
};

// Needs SDL's video started; Run once.
class WindowSession {
 public:
  WindowSession(const Options& options, Settings settings, std::optional<std::string> settings_path);

  // Returns the exit status; every failure has said its line by then.
  int Run();

  // Writes the recording and the state log of the steps taken so far, each whole or not at all,
  // saying what could not be; once. Returns 1 when any output of the flight was lost (these,
  // a screenshot, the settings), else 0. Run calls it at the end, an exit handler when the
  // display is lost.
  int WriteFiles();

 private:
  // 0, or the exit status when the test pad, the recording to play back, the window, the
  // game's start-up or an output file fails.
  int SetUp();
  bool LoadRecordingToPlay();
  bool StartGame();
  bool OpenOutputFiles();
  void StartLoop();

  // The phases of a pass of the loop.
  bool TakeInput();  // false when the events end a playback
  bool TakePlaybackInput();
  bool StepGame();  // false when the game has ended
  void CheckPlayback(bool running);
  // The aids over the picture, the round's clock with them during a round.
  void ShowAids(int render_scale);
  void Present();
  // The high-resolution picture drawn last, to show (`fresh` when just drawn) or to save.
  PictureView DrawnPicture(bool fresh) const;
  // The picture's scale for the next present, once the window has laid the picture out; the
  // picture's drawing began at `begun` and its present at `cast` (performance counter ticks).
  void GovernScale(bool drawn, uint64_t begun, uint64_t cast);
  void KeepFilesAndTitle();
  void WaitForNextFrame();

  int Finish();
  InputPump::Phase GamePhase() const;

  const Options& options_;
  Settings settings_;
  std::unique_ptr<TestPad> test_pad_;
  std::optional<Playback> playback_;
  std::optional<uint32_t> seed_;
  bool no_mouse_;
  GameWindow window_;
  std::unique_ptr<Game> game_;
  std::optional<FlightRecording> recording_;
  std::optional<StateFile> state_file_;
  std::optional<ChallengeRound> round_;
  std::string round_recording_;

  TitleNotices notices_;
  // In playback the window's input goes to a machine of its own, where only the keys that end
  // the playback are looked for; the recording drives the game.
  Machine window_only_;
  std::optional<InputPump> input_;
  WindowAids aids_;
  SoundOutput sound_;
  bool muted_ = false;  // F9, for this run only
  Screenshots screenshots_;
  uint64_t frequency_;
  FramePacer pacer_;
  std::optional<FrameWait> wait_;
  FrameStats stats_;
  int64_t steps_ = 0;  // of the game
  FrameInput played_;
  bool end_asked_ = false;     // a signal's request to end has been passed on
  bool output_lost_ = false;   // the recording or the state log could not be written
  bool playback_differs_ = false;  // the recording played back failed one of its checks

  // The high-resolution picture: drawn when the render scale is not 1, into a buffer made once
  // for every scale, by the pool of threads, at the scale the governor picks.
  bool high_ = false;
  std::vector<uint8_t> picture_;
  std::unique_ptr<PictureWorkers> workers_;
  ScaleGovernor governor_;
  bool governor_started_ = false;
  int scale_ = 1;        // for the next picture
  int drawn_scale_ = 1;  // of the picture in picture_
};

}  // namespace voxflight::window
