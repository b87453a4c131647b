// The pointer's side of the window, as decisions without a windowing library: when the pointer
// is captured and released, which clicks reach the game, and how motion becomes the mouse
// driver's steps. The SDL shell (input.cpp) carries the requests out.
#pragma once

#include <utility>

#include "frontends/common/presentation.h"

namespace voxflight::window {

class PointerCapture {
 public:
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;

  // What the shell is to do.
  enum class Request { kNone, kCapture, kRelease };

  // `pointer_present`: whether the game is told of a mouse at all; without one the pointer is
  // never captured and no button reaches the game.
  explicit PointerCapture(bool pointer_present) : pointer_present_(pointer_present) {}

  // The window got or lost the keyboard.
  Request FocusGained();
  Request FocusLost();
  // The result of a kCapture: relative motion (the pointer held), or, where that cannot be
  // had, the pointer's place over the picture from then on.
  void Captured(bool relative);

  // A button went down (`bit`: kLeftButton or kRightButton). While the pointer is not
  // captured, the click captures it and is not a press for the game (it would move the
  // horizon); without a window manager nothing gives the clicked window the keyboard, so the
  // click asks for it (`take_focus`).
  struct Click {
    Request request = Request::kNone;
    bool take_focus = false;
  };
  Click ButtonDown(int bit);
  void ButtonUp(int bit);
  // The buttons for this frame: those held, and those pressed at any time since the last frame
  // (so that a click shorter than a frame still counts); never the capturing click.
  int TakeButtons();

  bool focused() const { return focused_; }
  bool relative() const { return relative_; }
  // Pointer motion counts: relative motion while captured, or the pointer's place while the
  // window has the keyboard and relative motion cannot be had.
  bool takes_motion() const { return relative_; }
  bool takes_position() const { return absolute_ && focused_; }

 private:
  Request Capture();
  void ForgetButtons() { held_ = pressed_ = 0; }

  bool pointer_present_;
  bool focused_ = false;
  bool relative_ = false;
  bool absolute_ = false;
  bool capture_asked_ = false;  // a kCapture is out, its result not yet known
  int held_ = 0;
  int pressed_ = 0;
};

// Pointer motion in window pixels as mouse-driver steps: crossing the picture spans the
// driver's range, times the sensitivity; with `invert`, forward and back are swapped.
// Remainders are kept, so slow motion is not lost.
class PointerMotion {
 public:
  PointerMotion(double sensitivity, bool invert);

  // Steps along x and y for relative motion (dx, dy) over a picture `extent_x` x `extent_y`
  // pixels on ranges `span_x` x `span_y` steps wide.
  std::pair<int, int> Steps(int dx, int dy, int span_x, int span_y, int extent_x, int extent_y);
  // The driver's y for an absolute place `y` on its range y_min..y_max.
  int PlaceY(int y, int y_min, int y_max) const { return invert_ ? y_max - (y - y_min) : y; }
  void Reset();

 private:
  int sensitivity_thousandths_;  // exactly, for the scalers' whole arithmetic
  bool invert_;
  MotionScaler x_;
  MotionScaler y_;
};

}  // namespace voxflight::window
