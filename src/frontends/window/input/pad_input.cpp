// Gamepad events turned into driver positions, keys and buttons, and the lines on hot-plug.
#include "frontends/window/input/pad_input.h"

#include <cstdio>

#include "frontends/common/script.h"

namespace voxflight::window {
namespace {

// Keeps a slot for each open pad and turns its events into work for others. OnEvent finds the slot
// by instance ID; stick motion then goes straight to Steering, while buttons and triggers meet in
// Press and Let, where the layout decides what they do. Keys reach the keyboard at once, but mouse
// buttons are kept as bits, in the slot while held and in pressed_ until TakeLeft or TakeRight
// collects them. The key repeat, the view mode steps and Start's confirmation are shared by all
// pads.
constexpr int kLeftBit = 1;
constexpr int kRightBit = 2;

PadButton FromController(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::kA;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::kB;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::kX;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::kY;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::kDpadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::kRightShoulder;
    default: return PadButton::kOther;
  }
}

// A step below zero means the left button and any other the right: -1 gives bit 1, and 1 gives bit
// 2.
int BitOf(const PadAction& action) { return action.step < 0 ? kLeftBit : kRightBit; }

const char* NameOf(SDL_GameController* controller) {
  const char* name = SDL_GameControllerName(controller);
  return name != nullptr ? name : "unnamed";
}

}  // namespace

PadInput::~PadInput() {
  for (Pad& pad : pads_) {
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  }
}

// Gives nullptr for a pad without a slot, for example one refused because all slots were taken;
// callers must check for it.
PadInput::Pad* PadInput::Find(SDL_JoystickID id) {
  for (Pad& pad : pads_) {
    if (pad.controller != nullptr && pad.id == id) return &pad;
  }
  return nullptr;
}

void PadInput::Added(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    std::fprintf(stderr, "voxflight: a gamepad was connected but cannot be used: %s\n", SDL_GetError());
    return;
  }
  // The device index serves only to open the pad and can shift as others come and go. Later events
  // name the instance ID, so the slot keeps that.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (Find(id) != nullptr) {  // already open: the library reports pads present at start twice
    // SDL counts the opens of one controller, so this gives back only the second open and the
    // slot's pointer stays valid.
    SDL_GameControllerClose(controller);
    return;
  }
  for (Pad& pad : pads_) {
    if (pad.controller == nullptr) {
      pad = Pad{};
      pad.controller = controller;
      pad.id = id;
      std::printf("voxflight: gamepad connected: %s\n", NameOf(controller));
      std::fflush(stdout);
      return;
    }
  }
  std::fprintf(stderr, "voxflight: more than %d gamepads; %s is not used\n", kMostPads, NameOf(controller));
  SDL_GameControllerClose(controller);
}

void PadInput::Removed(SDL_JoystickID id, Steering& steering) {
  Pad* pad = Find(id);
  if (pad == nullptr) return;
  // The name belongs to the controller, so it is read before the close.
  std::printf("voxflight: gamepad disconnected: %s\n", NameOf(pad->controller));
  std::fflush(stdout);
  const int stick = StickIndex(*pad);
  SDL_GameControllerClose(pad->controller);
  *pad = Pad{};
  // The one repeat serves all pads, and a pad that is gone sends no button-up to end it.
  repeat_.Stop();
  // A pad pulled out while its stick was pushed and steering must not leave the game turning
  // on its own.
  steering.StickLetGo(stick);
}

// Works by the slot's position in pads_, so `pad` must be an element of that array and not a copy:
// the third slot gives 2.
int PadInput::StickIndex(const Pad& pad) const { return static_cast<int>(&pad - pads_.data()); }

// An axis event carries one axis only, so the position is worked out from both stored values.
DriverPosition PadInput::StickOf(const Pad& pad) const {
  return StickToDriver(AxisFromRaw(pad.stick_x), AxisFromRaw(pad.stick_y), feel_.deadzone, feel_.invert);
}

void PadInput::Press(PadButton button, Pad& pad, Keyboard& keyboard, TitleNotices& title) {
  const PadAction action = ActionFor(button, feel_.layout);
  switch (action.kind) {
    case PadAction::Kind::kNone:
      break;
    case PadAction::Kind::kKey:
      keyboard.Push(script::TypedKeystroke(static_cast<uint8_t>(action.key)));
      if (Repeats(button)) repeat_.Press(action.key, SDL_GetTicks64());
      break;
    case PadAction::Kind::kViewMode: {
      keyboard.Push(script::TypedKeystroke(static_cast<uint8_t>(view_modes_.Step(action.step))));
      break;
    }
    case PadAction::Kind::kMouseButton:
      pad.held |= BitOf(action);
      // The held bit goes with the button-up, but this one stays until it is taken, so a tap that
      // starts and ends between two frames still counts.
      pressed_ |= BitOf(action);
      break;
    case PadAction::Kind::kStart: {
      const uint64_t now = SDL_GetTicks64();
      // A press that start_ does not accept as confirmation only puts the question in the title;
      // an accepted one takes the question down and sends Escape.
      if (start_.Press(now)) {
        title.Unflash();
        keyboard.Push(script::TypedKeystroke(kKeyEscape));
      } else {
        title.Flash(StartConfirmation::kQuestion, now, kQuitQuestionMs);
      }
      break;
    }
  }
}

// Ends what outlasts a press, the held bit and the key repeat. It leaves pressed_ alone, or a
// short tap would be lost.
void PadInput::Let(PadButton button, Pad& pad) {
  const PadAction action = ActionFor(button, feel_.layout);
  if (action.kind == PadAction::Kind::kMouseButton) pad.held &= ~BitOf(action);
  if (action.kind == PadAction::Kind::kKey) repeat_.Let(action.key);
}

void PadInput::Repeat(Keyboard& keyboard, uint64_t now_ms) {
  // Due is asked once, as the loop starts, and its answer is the number of keystrokes owed: 3
  // pushes the key three times.
  for (int n = repeat_.Due(now_ms); n > 0; --n) keyboard.Push(script::TypedKeystroke(static_cast<uint8_t>(repeat_.key())));
}

// Makes button presses out of a moving axis. Only a change of state acts, so a trigger pulled
// through ten motion events gives one Press, and one Let when it comes back.
void PadInput::Trigger(bool& held, bool now, PadButton button, Pad& pad, Keyboard& keyboard, TitleNotices& title) {
  if (now == held) return;
  held = now;
  if (now) {
    Press(button, pad, keyboard, title);
  } else {
    Let(button, pad);
  }
}

bool PadInput::OnEvent(const SDL_Event& e, Steering& steering, Keyboard& keyboard, TitleNotices& title) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which, steering);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = Find(e.caxis.which);
      // Still a controller event, so it counts as taken although no slot wants it.
      if (pad == nullptr) return true;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          pad->stick_x = e.caxis.value;
          steering.StickAt(StickIndex(*pad), StickOf(*pad));
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          pad->stick_y = e.caxis.value;
          steering.StickAt(StickIndex(*pad), StickOf(*pad));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          Trigger(pad->left_trigger, TriggerHeld(e.caxis.value, pad->left_trigger), PadButton::kLeftTrigger, *pad,
                  keyboard, title);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          Trigger(pad->right_trigger, TriggerHeld(e.caxis.value, pad->right_trigger), PadButton::kRightTrigger, *pad,
                  keyboard, title);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = Find(e.cbutton.which);
      if (pad == nullptr) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        Press(FromController(e.cbutton.button), *pad, keyboard, title);
      } else {
        Let(FromController(e.cbutton.button), *pad);
      }
      return true;
    }
    default:
      return false;
  }
}

// A button held on any pad reads as down in every call, a tap in one call only. With a left tap
// already over, held is 0 and pressed_ is 1: this returns true and clears the bit, and the next
// call returns false.
bool PadInput::TakeButton(int bit) {
  int held = 0;
  for (const Pad& pad : pads_) held |= pad.held;
  const bool down = ((held | pressed_) & bit) != 0;
  pressed_ &= ~bit;
  return down;
}

bool PadInput::TakeLeft() { return TakeButton(kLeftBit); }
bool PadInput::TakeRight() { return TakeButton(kRightBit); }

void PadInput::Release(Steering& steering) {
  for (Pad& pad : pads_) {
    if (pad.controller == nullptr) continue;
    steering.StickLetGo(StickIndex(pad));
    pad.held = 0;
    pad.left_trigger = pad.right_trigger = false;
  }
  // Presses not yet taken go too, or a click from before the focus was lost would act afterwards.
  pressed_ = 0;
  repeat_.Stop();
}

}  // namespace voxflight::window
