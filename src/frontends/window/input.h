// The window's events turned into what the game's devices see: pointer, buttons and keystrokes.
#pragma once

#include <SDL.h>

#include <utility>

#include "platform/machine.h"
#include "platform/presentation.h"
#include "frontends/window/game_window.h"
#include "frontends/window/key_translation.h"
#include "frontends/window/pad_input.h"
#include "frontends/window/pointer_capture.h"
#include "frontends/window/title_notices.h"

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
  // never captured. `notices` is where the window's own messages go (Start's question).
  InputPump(bool pointer_present, const PointerFeel& feel, const PadFeel& pad_feel, TitleNotices& notices)
      : capture_(pointer_present), motion_(feel.sensitivity, feel.invert), pad_(pad_feel), notices_(notices) {}

  // The game's view mode before this frame's events, which the pad's X and B step from.
  void SetViewMode(int mode) { pad_.BeginFrame(mode); }

  // Takes every waiting event. `ending_key` is the key that ends the program in the phase it
  // is in (Escape in flight, Enter at the line input), pushed when the window is closed; from
  // then on no further keys reach the game.
  void Pump(GameWindow& window, Machine& machine, uint8_t ending_key);

  // The window was asked to close.
  bool close_requested() const { return close_requested_; }
  // F12 was pressed since the last call.
  bool TakeScreenshotRequest() { return std::exchange(screenshot_requested_, false); }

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
  // Pointer motion and the pad's stick since the last frame, whichever moved last steering.
  Steering steering_;
  PadInput pad_;
  TitleNotices& notices_;
  bool screenshot_requested_ = false;
};

}  // namespace voxflight::window
