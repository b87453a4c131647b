// The files of a flight in the window: the recording and the state log it writes, checked
// against the recording it plays back. No windowing library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "frontends/common/output_file.h"
#include "frontends/common/script.h"
#include "frontends/window/files/recording.h"

namespace voxflight::window {

// Refuses a command line whose files would overwrite one another: --record or --state naming the
// recording --playback plays, the settings file (read at start, written by F2), or each other.
// Returns "" or the one-line reason (the caller exits with status 2).
std::string CheckFileClashes(const std::optional<std::string>& playback, const std::optional<std::string>& record,
                             const std::optional<std::string>& state,
                             const std::optional<std::string>& settings_path);

// --record FILE: every step's input, written whole at the end. The file is made at the start,
// so that a place that cannot be written to is said at once; the flight goes on regardless.
class FlightRecording {
 public:
  FlightRecording(const std::string& path, uint32_t seed, bool no_mouse);
  // "" while all is well, else the line that says why the recording is lost.
  const std::string& error() const { return file_.error(); }

  void BeforeStep(const Game& game) { capture_.Before(game); }
  void AfterStep(const Game& game) {
    capture_.After(game, recorder_);
    recorder_.CheckAfterStep(game);
  }
  // Writes the whole recording, its check for the end taken from `game`; returns "" or the line
  // saying why it is not there.
  std::string Finish(const Game& game);
  int64_t frames() const { return recorder_.frames(); }
  // Before the first step: the recording is of a round of `frames` frames.
  void MarkRound(int64_t frames) { recorder_.MarkRound(frames); }
  // The recording reached the size every host can read back and takes no more frames.
  bool full() const { return recorder_.full(); }

 private:
  output::OutputFile file_;
  script::ScriptRecorder recorder_;
  StepCapture capture_;
};

// --state FILE: a state-log line after every step that ran a pass of the frame loop, `frame`
// counting every step, as the replay tool writes it.
class StateFile {
 public:
  explicit StateFile(const std::string& path) : file_(path) {}
  const std::string& error() const { return file_.error(); }

  void BeforeStep(const Game& game);
  void AfterStep(int64_t frame, const Game& game);
  std::string Finish();

 private:
  output::OutputFile file_;
  bool pass_ = false;
};

}  // namespace voxflight::window
