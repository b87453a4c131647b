// Checking the files a flight names, and writing recordings and state logs whole.
#include "frontends/window/files/flight_files.h"

#include <vector>

#include "frontends/common/same_file.h"
#include "frontends/common/state_log.h"

namespace voxflight::window {

std::string CheckFileClashes(const std::optional<std::string>& playback, const std::optional<std::string>& record,
                             const std::optional<std::string>& state,
                             const std::optional<std::string>& settings_path) {
  // Only the files actually named go into the list, so an option left out cannot clash with
  // anything.
  std::vector<files::NamedFile> named;
  if (playback) named.push_back({"--playback", *playback, "the recording --playback plays"});
  if (record) named.push_back({"--record", *record, ""});
  if (state) named.push_back({"--state", *state, ""});
  if (settings_path) named.push_back({"the settings file", *settings_path, "the settings file " + *settings_path});
  return files::FindSameFile(named);
}

FlightRecording::FlightRecording(const std::string& path, uint32_t seed, bool no_mouse)
    : file_(path), recorder_(script::Header{seed, 0, no_mouse}) {}

// The end check and the recorder's own Finish must come before text() is taken, so that the file
// holds the complete recording. A file that already failed skips all of it, and its earlier error
// is returned.
std::string FlightRecording::Finish(const Game& game) {
  if (file_.ok()) {
    recorder_.CheckAtEnd(game);
    recorder_.Finish();
    if (file_.Write(recorder_.text())) file_.Commit();
  }
  return file_.error();
}

// Asked before the step and kept in pass_, because the step may change the state the answer
// depends on; AfterStep relies on this call.
void StateFile::BeforeStep(const Game& game) { pass_ = state_log::StepRunsFramePass(game); }

void StateFile::AfterStep(int64_t frame, const Game& game) {
  if (pass_ && file_.ok()) file_.Write(state_log::Line(frame, game));
}

// After a failed write nothing is committed, and that failure is what the caller gets.
std::string StateFile::Finish() {
  if (file_.ok()) file_.Commit();
  return file_.error();
}

}  // namespace voxflight::window
