// When the pointer is the game's, and what its motion is worth.
#include "frontends/window/pointer_capture.h"

#include <algorithm>
#include <cmath>

namespace voxflight::window {

// Decides from a few flags who has the pointer, and returns requests for the shell to carry out.
// Capture asks once, and the request stays open until Captured answers it or FocusLost withdraws
// it. Buttons are gathered only after a capture has been answered, and TakeButtons collects them.
// PointerMotion separately scales pixels to steps.
PointerCapture::Request PointerCapture::Capture() {
  if (!pointer_present_ || relative_ || absolute_ || capture_asked_) return Request::kNone;
  capture_asked_ = true;
  return Request::kCapture;
}

PointerCapture::Request PointerCapture::FocusGained() {
  focused_ = true;
  return Capture();
}

PointerCapture::Request PointerCapture::FocusLost() {
  focused_ = false;
  ForgetButtons();
  const bool held = relative_ || capture_asked_;
  relative_ = false;
  capture_asked_ = false;
  return held ? Request::kRelease : Request::kNone;
}

void PointerCapture::Captured(bool relative) {
  // An answer arriving after FocusLost withdrew the request is ignored.
  if (!capture_asked_) return;
  capture_asked_ = false;
  relative_ = relative;
  absolute_ = !relative;
}

PointerCapture::Click PointerCapture::ButtonDown(int bit) {
  if (bit == 0 || !pointer_present_) return {};
  if (!relative_ && !absolute_) return {Capture(), !focused_};  // never held for the game
  held_ |= bit;
  pressed_ |= bit;
  return {};
}

void PointerCapture::ButtonUp(int bit) {
  held_ &= ~bit;
}

int PointerCapture::TakeButtons() {
  const int buttons = held_ | pressed_;
  pressed_ = 0;
  return buttons;
}

// Clamped to at least 1: a sensitivity of 0.0004 rounds to 0 and becomes 1.
PointerMotion::PointerMotion(double sensitivity, bool invert)
    : sensitivity_thousandths_(std::max(1, static_cast<int>(std::lround(sensitivity * 1000.0)))), invert_(invert) {}

std::pair<int, int> PointerMotion::Steps(int dx, int dy, int span_x, int span_y, int extent_x, int extent_y) {
  constexpr int kThousand = 1000;
  const int factor = sensitivity_thousandths_;
  // Multiplying the extent by 1000 cancels the factor's thousandths: 1.5 gives span * 1500 over
  // extent * 1000.
  return {x_.Scale(dx, span_x * factor, extent_x * kThousand),
          y_.Scale(invert_ ? -dy : dy, span_y * factor, extent_y * kThousand)};
}

void PointerMotion::Reset() {
  x_.Reset();
  y_.Reset();
}

}  // namespace voxflight::window
