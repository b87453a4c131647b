// Pumping the window's events into the mouse driver and the keystroke buffer.
#include "frontends/window/input.h"

#include <cctype>
#include <optional>

#include "frontends/common/script.h"
#include "frontends/window/window_layout.h"

namespace voxflight::window {
namespace {

int ButtonBit(uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return PointerCapture::kLeftButton;
  if (button == SDL_BUTTON_RIGHT) return PointerCapture::kRightButton;
  return 0;
}

// The keypad by where the key sits, so that Num Lock can decide what it means; the other keys
// by what the layout makes of them, so that a remapped Escape is still Escape.
HostKey ToHostKey(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0: return HostKey::kKeypad0;
    case SDL_SCANCODE_KP_1: return HostKey::kKeypad1;
    case SDL_SCANCODE_KP_2: return HostKey::kKeypad2;
    case SDL_SCANCODE_KP_3: return HostKey::kKeypad3;
    case SDL_SCANCODE_KP_4: return HostKey::kKeypad4;
    case SDL_SCANCODE_KP_5: return HostKey::kKeypad5;
    case SDL_SCANCODE_KP_6: return HostKey::kKeypad6;
    case SDL_SCANCODE_KP_7: return HostKey::kKeypad7;
    case SDL_SCANCODE_KP_8: return HostKey::kKeypad8;
    case SDL_SCANCODE_KP_9: return HostKey::kKeypad9;
    case SDL_SCANCODE_KP_PERIOD: return HostKey::kKeypadPeriod;
    case SDL_SCANCODE_KP_PLUS: return HostKey::kKeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return HostKey::kKeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return HostKey::kKeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return HostKey::kKeypadDivide;
    case SDL_SCANCODE_KP_ENTER: return HostKey::kKeypadEnter;
    default: break;
  }
  switch (key.sym) {
    case SDLK_ESCAPE: return HostKey::kEscape;
    case SDLK_RETURN: return HostKey::kEnter;
    case SDLK_BACKSPACE: return HostKey::kBackspace;
    case SDLK_TAB: return HostKey::kTab;
    case SDLK_UP: return HostKey::kUp;
    case SDLK_DOWN: return HostKey::kDown;
    case SDLK_LEFT: return HostKey::kLeft;
    case SDLK_RIGHT: return HostKey::kRight;
    case SDLK_HOME: return HostKey::kHome;
    case SDLK_END: return HostKey::kEnd;
    case SDLK_PAGEUP: return HostKey::kPageUp;
    case SDLK_PAGEDOWN: return HostKey::kPageDown;
    case SDLK_INSERT: return HostKey::kInsert;
    case SDLK_DELETE: return HostKey::kDelete;
    case SDLK_F1: return HostKey::kF1;
    case SDLK_F2: return HostKey::kF2;
    case SDLK_F3: return HostKey::kF3;
    case SDLK_F4: return HostKey::kF4;
    case SDLK_F5: return HostKey::kF5;
    case SDLK_F6: return HostKey::kF6;
    case SDLK_F7: return HostKey::kF7;
    case SDLK_F8: return HostKey::kF8;
    case SDLK_F9: return HostKey::kF9;
    case SDLK_F10: return HostKey::kF10;
    case SDLK_F11: return HostKey::kF11;
    case SDLK_F12: return HostKey::kF12;
    default: return HostKey::kOther;
  }
}

}  // namespace

void InputPump::Carry(PointerCapture::Request request) {
  if (request == PointerCapture::Request::kCapture) {
    motion_.Reset();
    capture_.Captured(SDL_SetRelativeMouseMode(SDL_TRUE) == 0);
  } else if (request == PointerCapture::Request::kRelease) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    steering_.EndFrame();  // motion gathered so far is dropped
  }
}

bool InputPump::WindowKey(const SDL_KeyboardEvent& key, GameWindow& window, const Phase& phase) {
  const SDL_Keysym& k = key.keysym;
  const bool enter = k.sym == SDLK_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
  // The key as the bindings name it: its own keystroke, or the character the layout puts on it.
  std::optional<keys::Keystroke> pressed = keys::KeystrokeOf(ToHostKey(k), false);
  if (!pressed && k.sym >= 32 && k.sym < 127) pressed = keys::Keystroke{static_cast<uint8_t>(k.sym), 0};
  static const keys::Bindings kDefaults;
  const std::optional<keys::Action> action =
      pressed ? keys::HostAction(bindings_ != nullptr ? *bindings_ : kDefaults, *pressed) : std::nullopt;
  if (enter && (k.mod & KMOD_ALT) != 0) {
    if (key.repeat == 0) window.ToggleFullscreen();
    return true;
  }
  if (!action) return false;
  // A host key that is a character, bound by what the layout makes of it, is taken without Ctrl,
  // Alt or the system key, which may mean something to the desktop, and while the game reads a
  // line it is typed; its text event follows and is dropped.
  if (pressed->scan == 0 && ((k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 || phase.reading_line)) return false;
  switch (*action) {
    case keys::Action::kFullscreen:
      if (key.repeat == 0) window.ToggleFullscreen();
      break;
    case keys::Action::kScreenshot:
      if (key.repeat == 0) screenshot_requested_ = true;
      break;
    case keys::Action::kCrosshair:
      if (key.repeat == 0) crosshair_toggled_ = true;
      break;
    case keys::Action::kMute:
      if (key.repeat == 0) mute_toggled_ = true;
      break;
    case keys::Action::kPause:
      // No pause while the game reads a line, whatever the key.
      if (phase.reading_line) return false;
      if (key.repeat == 0) pause_.PauseKey();
      break;
    default:
      return false;
  }
  swallow_text_ = pressed->scan == 0 ? static_cast<char>(pressed->ascii) : 0;
  return true;
}

void InputPump::OnKeyDown(const SDL_KeyboardEvent& key, GameWindow& window, Keyboard& keyboard,
                          const Phase& phase) {
  swallow_text_ = 0;
  if (WindowKey(key, window, phase)) return;
  const SDL_Keysym& k = key.keysym;
  translator_.set_arrows_steer(!phase.reading_line);
  translator_.KeyDown(ToHostKey(k), {(k.mod & KMOD_SHIFT) != 0, (k.mod & KMOD_NUM) != 0}, keyboard);
}

void InputPump::OnText(const char* text, Keyboard& keyboard) {
  if (swallow_text_ != 0) {
    const char swallowed = swallow_text_;
    swallow_text_ = 0;
    if (std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(static_cast<unsigned char>(swallowed)) &&
        text[1] == '\0') {
      return;
    }
  }
  translator_.Text(text, keyboard);
}

void InputPump::EndPauseOnEscape(Machine& machine, bool reading_line) {
  bool escape = false;
  for (KeyText k = paused_keys_.PollKey(); !k.empty(); k = paused_keys_.PollKey()) {
    escape = escape || k.Is(static_cast<char>(kKeyEscape));
  }
  if (!escape) return;
  const uint8_t ending_key = pause_.EscapeWhilePaused(reading_line);
  machine.keyboard.Clear();
  machine.keyboard.Push(script::TypedKeystroke(ending_key));
  if (latency_ != nullptr) latency_->KeysCleared();
}

void InputPump::NoteKeys(const Machine& machine, int pending_before, uint32_t stamp_ms) {
  if (latency_ != nullptr && machine.keyboard.pending() > pending_before) {
    latency_->KeysQueued(machine.keyboard.pending() - pending_before, stamp_ms);
  }
}

void InputPump::OnWindowEvent(const SDL_WindowEvent& event, GameWindow& window, const Phase& phase) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      pause_.FocusGained();
      Carry(capture_.FocusGained());
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      pause_.FocusLost(pause_on_focus_loss_, phase.reading_line);
      Carry(capture_.FocusLost());
      // Unfocused, the window hears nothing more from the pads: let go of them rather than
      // keep a pushed stick or a held trigger in force.
      pad_.Release(steering_);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      window.SizeChanged();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      window.Invalidate();
      break;
    default:
      break;
  }
}

void InputPump::StartOnce(GameWindow& window) {
  if (started_) return;
  started_ = true;
  if (SDL_GetKeyboardFocus() == window.handle()) Carry(capture_.FocusGained());
}

void InputPump::Take(const SDL_Event& e, GameWindow& window, Machine& machine, const Phase& phase) {
  StartOnce(window);
  // Keystrokes reach the game's buffer (or, paused, a buffer of their own) as they come; what
  // got into the game's is noted with the event's time.
  Keyboard& keys = pause_.paused() ? paused_keys_ : machine.keyboard;
  const int pending_before = machine.keyboard.pending();
  switch (e.type) {
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window, window, phase);
      break;
    case SDL_KEYDOWN:
      last_key_stamp_ms_ = e.common.timestamp;
      if (!close_requested_) OnKeyDown(e.key, window, keys, phase);
      break;
    case SDL_TEXTINPUT:
      if (!close_requested_) OnText(e.text.text, keys);
      break;
    case SDL_MOUSEMOTION:
      if (capture_.takes_motion()) {
        steering_.MouseMoved(e.motion.xrel, e.motion.yrel);
        if (latency_ != nullptr) latency_->Pointer(e.common.timestamp);
      } else if (capture_.takes_position()) {
        steering_.MousePlaced(e.motion.x, e.motion.y);
        if (latency_ != nullptr) latency_->Pointer(e.common.timestamp);
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const bool taken = capture_.takes_motion() || capture_.takes_position();
      const PointerCapture::Click click = capture_.ButtonDown(ButtonBit(e.button.button));
      if (click.take_focus) SDL_SetWindowInputFocus(window.handle());
      Carry(click.request);
      if (latency_ != nullptr && taken && click.request == PointerCapture::Request::kNone &&
          ButtonBit(e.button.button) != 0) {
        latency_->Pointer(e.common.timestamp);
      }
      break;
    }
    case SDL_MOUSEBUTTONUP:
      capture_.ButtonUp(ButtonBit(e.button.button));
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window.RecreateTextures();
      break;
    default:
      pad_.OnEvent(e, steering_, keys, notices_);
      break;
  }
  if (pause_.paused()) EndPauseOnEscape(machine, phase.reading_line);
  NoteKeys(machine, pending_before, e.common.timestamp);
}

void InputPump::Pump(GameWindow& window, Machine& machine, const Phase& phase) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) Take(e, window, machine, phase);
  Finish(window, machine, phase);
}

void InputPump::Finish(GameWindow& window, Machine& machine, const Phase& phase) {
  StartOnce(window);
  Keyboard& keys = pause_.paused() ? paused_keys_ : machine.keyboard;
  int pending_before = machine.keyboard.pending();
  translator_.EndOfEvents(keys);
  NoteKeys(machine, pending_before, last_key_stamp_ms_);
  pending_before = machine.keyboard.pending();
  if (!close_requested_) pad_.Repeat(keys, SDL_GetTicks64());
  NoteKeys(machine, pending_before, SDL_GetTicks());
  if (pause_.paused()) EndPauseOnEscape(machine, phase.reading_line);
  if (close_requested_) pause_.End();

  MouseDriver& mouse = machine.mouse;
  if (pause_.paused()) {
    // Nothing the pointer or a pad's stick and triggers did while paused reaches the game.
    steering_.EndFrame();
    capture_.TakeButtons();
    pad_.TakeLeft();
    pad_.TakeRight();
    if (latency_ != nullptr) latency_->PointerDropped();
    return;
  }
  const Steering::Plan plan = steering_.EndFrame();
  if (plan.stick) mouse.SetPosition(plan.stick->x, plan.stick->y);
  if (plan.mouse_moved()) {
    const PixelRect picture = window.PictureInWindow();
    if (plan.mouse_place) {
      mouse.SetPosition(
          PointerToVirtual(plan.mouse_place->x, picture.x, picture.width, mouse.x_min(), mouse.x_max()),
          motion_.PlaceY(PointerToVirtual(plan.mouse_place->y, picture.y, picture.height, mouse.y_min(), mouse.y_max()),
                         mouse.y_min(), mouse.y_max()));
    }
    if (plan.mouse_dx != 0 || plan.mouse_dy != 0) {
      const auto [dx, dy] = motion_.Steps(plan.mouse_dx, plan.mouse_dy, mouse.x_max() - mouse.x_min() + 1,
                                          mouse.y_max() - mouse.y_min() + 1, picture.width, picture.height);
      mouse.MoveBy(dx, dy);
    }
  }
  const int buttons = capture_.TakeButtons();
  // Both pad buttons are taken every frame, so that a press shorter than a frame is seen once.
  const bool pad_left = pad_.TakeLeft();
  const bool pad_right = pad_.TakeRight();
  mouse.SetButtons((buttons & PointerCapture::kLeftButton) != 0 || pad_left,
                   (buttons & PointerCapture::kRightButton) != 0 || pad_right);

  if (close_requested_ && !close_delivered_) {
    // What was still queued is dropped so that the ending key is read in the very next pass.
    machine.keyboard.Clear();
    machine.keyboard.Push(script::TypedKeystroke(phase.ending_key));
    if (latency_ != nullptr) latency_->KeysCleared();
    close_delivered_ = true;
  }
}

}  // namespace voxflight::window
