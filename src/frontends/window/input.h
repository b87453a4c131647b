// The window's events turned into what the game's devices see: pointer, buttons and keystrokes.
#pragma once

#include <SDL.h>

#include <utility>

#include "platform/machine.h"
#include "frontends/common/presentation.h"
#include "frontends/window/game_window.h"
#include "frontends/window/input_latency.h"
#include "frontends/window/key_translation.h"
#include "frontends/window/pad_input.h"
#include "frontends/common/pause_state.h"
#include "frontends/window/pointer_capture.h"
#include "frontends/window/title_notices.h"

namespace voxflight::window {

// How pointer motion becomes the driver's: a factor on relative motion, and forward/back
// swapped.
struct PointerFeel {
  double sensitivity = 1.0;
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

  // What the game is doing, which decides what some keys mean: while it reads a line of text
  // there is no pause, and the arrows and P are keys like any other.
  struct Phase {
    bool reading_line = false;
    // The key that ends the program now (Escape in flight, Enter at the line input), pushed
    // when the window is closed; from then on no further keys reach the game.
    uint8_t ending_key = kKeyEscape;
  };

  // One event, taken while waiting for the next frame or at its start; nothing reaches the
  // game's mouse before Finish.
  void Take(const SDL_Event& event, GameWindow& window, Machine& machine, const Phase& phase);
  // The frame is about to run: what the events since the last one did to the pointer and the
  // buttons goes to the mouse driver, a held-back keypad key to the buffer.
  void Finish(GameWindow& window, Machine& machine, const Phase& phase);
  // Takes every waiting event, then finishes.
  void Pump(GameWindow& window, Machine& machine, const Phase& phase);

  // P pauses and resumes; focus loss pauses unless `pause_on_focus_loss` is off. While paused,
  // keys, pointer motion, clicks and the pads are dropped, except Escape, which ends the game.
  bool paused() const { return pause_.paused(); }
  void set_pause_on_focus_loss(bool on) { pause_on_focus_loss_ = on; }
  // The keys as the player bound them; `bindings` must outlive the pump.
  void set_bindings(const keys::Bindings& bindings) {
    bindings_ = &bindings;
    translator_.set_bindings(bindings);
  }
  // F2, the crosshair key, was pressed since the last call.
  bool TakeCrosshairToggle() { return std::exchange(crosshair_toggled_, false); }
  // F9, the mute key, was pressed since the last call.
  bool TakeMuteToggle() { return std::exchange(mute_toggled_, false); }
  // Where to report what input reached the game and when (for --frame-stats), or nullptr.
  void set_latency(InputLatency* latency) { latency_ = latency; }

  // The window was asked to close.
  bool close_requested() const { return close_requested_; }
  // F12 was pressed since the last call.
  bool TakeScreenshotRequest() { return std::exchange(screenshot_requested_, false); }

 private:
  // The pointer is captured at the first event or frame if the window has the focus then.
  void StartOnce(GameWindow& window);
  void Carry(PointerCapture::Request request);
  // A window key (full screen, screenshot, pause, crosshair, mute) that the game never sees: true
  // when taken.
  bool WindowKey(const SDL_KeyboardEvent& key, GameWindow& window, const Phase& phase);
  void OnKeyDown(const SDL_KeyboardEvent& key, GameWindow& window, Keyboard& keyboard, const Phase& phase);
  void OnText(const char* text, Keyboard& keyboard);
  void OnWindowEvent(const SDL_WindowEvent& event, GameWindow& window, const Phase& phase);
  // While paused the keys go to a buffer of their own: only Escape from it counts.
  void EndPauseOnEscape(Machine& machine, bool reading_line);
  // Keystrokes that reached the game's buffer since `pending_before`, for the latency.
  void NoteKeys(const Machine& machine, int pending_before, uint32_t stamp_ms);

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

  PauseState pause_;
  bool pause_on_focus_loss_ = true;
  char swallow_text_ = 0;  // the text of a host key just taken is no key for the game
  const keys::Bindings* bindings_ = nullptr;  // nullptr: the default keys
  Keyboard paused_keys_;
  bool crosshair_toggled_ = false;
  bool mute_toggled_ = false;
  InputLatency* latency_ = nullptr;
  uint32_t last_key_stamp_ms_ = 0;  // of the last key-down, for a keypad key held back
};

}  // namespace voxflight::window
