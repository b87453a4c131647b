// The window's events turned into what the game's devices see: pointer, buttons and keystrokes.
#pragma once

#include <SDL.h>

#include "platform/machine.h"
#include "platform/presentation.h"
#include "frontends/window/game_window.h"
#include "frontends/window/key_translation.h"

namespace voxflight::window {

// How pointer motion becomes the driver's: a factor on relative motion, and forward/back
// swapped.
struct PointerFeel {
  float sensitivity = 1.0f;
  bool invert = false;
};

class InputPump {
 public:
  // `pointer_present`: whether the game is told of a mouse at all; without one the pointer is
  // never captured.
  InputPump(bool pointer_present, const PointerFeel& feel);

  // Takes every waiting event. `ending_key` is the key that ends the program in the phase it
  // is in (Escape in flight, Enter at the line input), pushed when the window is closed.
  void Pump(GameWindow& window, Machine& machine, uint8_t ending_key);

  // The window was asked to close; from then on no further keys reach the game.
  bool close_requested() const { return close_requested_; }

 private:
  void Capture();
  void Release();
  void OnKeyDown(const SDL_KeyboardEvent& key, GameWindow& window, Keyboard& keyboard);
  void OnButton(const SDL_MouseButtonEvent& button, bool down, GameWindow& window);

  bool pointer_present_;
  int sensitivity_thousandths_;  // the motion factor, exactly, for the scalers' whole arithmetic
  bool invert_;
  bool started_ = false;
  bool focused_ = false;
  bool captured_ = false;      // relative motion is ours
  bool absolute_ = false;      // relative mode is unavailable: the pointer's place is used
  bool close_requested_ = false;
  bool close_delivered_ = false;
  KeyTranslator translator_;
  MotionScaler scale_x_;
  MotionScaler scale_y_;
  int motion_x_ = 0;           // relative motion gathered since the last frame
  int motion_y_ = 0;
  bool has_position_ = false;  // absolute mode: a new pointer position this frame
  int position_x_ = 0;
  int position_y_ = 0;
  // Buttons: held now, pressed at any time since the last frame (so that a click shorter than
  // a frame still counts), and swallowed (the click that captured the pointer).
  int held_ = 0;
  int pressed_ = 0;
  int swallowed_ = 0;
};

}  // namespace voxflight::window
