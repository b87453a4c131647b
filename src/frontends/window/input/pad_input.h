// Gamepads through the library's game-controller layer: plugged in and out while playing, their
// stick steering the mouse driver and their buttons giving keys and the mouse's buttons.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "frontends/common/gamepad.h"
#include "frontends/window/title/title_notices.h"
#include "platform/keyboard.h"

namespace voxflight::window {

class PadInput {
 public:
  static constexpr int kMostPads = 8;
  static_assert(kMostPads <= Steering::kMostSticks);
  static constexpr uint64_t kQuitQuestionMs = StartConfirmation::kWindowMs;

  explicit PadInput(PadFeel feel) : feel_(feel) {}
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;
  ~PadInput();

  // The game's view mode as this frame begins, which X and B step from.
  void BeginFrame(int view_mode) { view_modes_.Begin(view_mode); }
  // Takes a controller event (false for any other); keys go to `keyboard`, the stick to
  // `steering`, Start's question to `title`.
  bool OnEvent(const SDL_Event& e, Steering& steering, Keyboard& keyboard, TitleNotices& title);
  // A d-pad direction still held: its repeats due by now, into `keyboard`.
  void Repeat(Keyboard& keyboard, uint64_t now_ms);
  // The mouse's left and right buttons as the pads hold them, or pressed since the last call.
  bool TakeLeft();
  bool TakeRight();
  // Every pad let go (the window lost the focus).
  void Release(Steering& steering);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int16_t stick_x = 0;
    int16_t stick_y = 0;
    bool left_trigger = false;
    bool right_trigger = false;
    int held = 0;  // mouse-button bits held by buttons or triggers
  };

  Pad* Find(SDL_JoystickID id);
  // The pad's stick as Steering counts its sticks.
  int StickIndex(const Pad& pad) const;
  void Added(int device_index);
  void Removed(SDL_JoystickID id, Steering& steering);
  void Press(PadButton button, Pad& pad, Keyboard& keyboard, TitleNotices& title);
  void Let(PadButton button, Pad& pad);
  void Trigger(bool& held, bool now, PadButton button, Pad& pad, Keyboard& keyboard, TitleNotices& title);
  DriverPosition StickOf(const Pad& pad) const;
  // TakeLeft and TakeRight: the mouse button of `bit`, held or pressed since the last call.
  bool TakeButton(int bit);

  PadFeel feel_;
  std::array<Pad, kMostPads> pads_{};
  ViewModeSteps view_modes_;
  int pressed_ = 0;  // mouse-button bits pressed since the last frame
  StartConfirmation start_;
  HeldKeyRepeat repeat_;
};

}  // namespace voxflight::window
