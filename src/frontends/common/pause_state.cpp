// The pause's transitions.
#include "frontends/common/pause_state.h"

namespace voxflight {

void PauseState::PauseKey() { cause_ = paused() ? Cause::kNone : Cause::kKey; }

void PauseState::FocusLost(bool pause_on_focus_loss, bool reading_line) {
  if (!paused() && pause_on_focus_loss && !reading_line) cause_ = Cause::kFocus;
}

void PauseState::FocusGained() {
  if (cause_ == Cause::kFocus) cause_ = Cause::kNone;
}

}  // namespace voxflight
