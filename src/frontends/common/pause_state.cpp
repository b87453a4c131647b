// The pause's transitions.
#include "frontends/common/pause_state.h"

#include "platform/keyboard.h"

namespace voxflight {

uint8_t EndingKey(bool reading_line) { return reading_line ? kKeyEnter : kKeyEscape; }

void PauseState::PauseKey() { cause_ = paused() ? Cause::kNone : Cause::kKey; }

// A pause already in force keeps its cause, so losing the focus during a kKey pause can't turn it
// into one that FocusGained would end.
void PauseState::FocusLost(bool pause_on_focus_loss, bool reading_line) {
  if (!paused() && pause_on_focus_loss && !reading_line) cause_ = Cause::kFocus;
}

void PauseState::FocusGained() {
  if (cause_ == Cause::kFocus) cause_ = Cause::kNone;
}

}  // namespace voxflight
