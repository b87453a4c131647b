// The window's events turned into what the game's devices see: pointer, buttons and keystrokes.
#pragma once

#include <SDL.h>

#include "platform/machine.h"
#include "platform/presentation.h"
#include "frontends/window/game_window.h"
#include "frontends/window/key_translation.h"
#include "frontends/window/pointer_capture.h"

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
  InputPump(bool pointer_present, const PointerFeel& feel)
      : capture_(pointer_present), motion_(feel.sensitivity, feel.invert) {}

  // Takes every waiting event. `ending_key` is the key that ends the program in the phase it
  // is in (Escape in flight, Enter at the line input), pushed when the window is closed; from
  // then on no further keys reach the game.
  void Pump(GameWindow& window, Machine& machine, uint8_t ending_key);

 private:
  void Carry(PointerCapture::Request request);
  void OnKeyDown(const SDL_KeyboardEvent& key, GameWindow& window, Keyboard& keyboard);
  void OnWindowEvent(const SDL_WindowEvent& event, GameWindow& window);

  bool started_ = false;
  bool close_requested_ = false;
  bool close_delivered_ = false;
  PointerCapture capture_;
  PointerMotion motion_;
  KeyTranslator translator_;
  int motion_x_ = 0;           // relative motion gathered since the last frame
  int motion_y_ = 0;
  bool has_position_ = false;  // absolute mode: a new pointer position this frame
  int position_x_ = 0;
  int position_y_ = 0;
};

}  // namespace voxflight::window
