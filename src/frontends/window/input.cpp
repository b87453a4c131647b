// Pumping the window's events into the mouse driver and the keystroke buffer.
#include "frontends/window/input.h"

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

void InputPump::OnKeyDown(const SDL_KeyboardEvent& key, GameWindow& window, Keyboard& keyboard) {
  const SDL_Keysym& k = key.keysym;
  const bool enter = k.sym == SDLK_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
  // The window's own keys, which the game never sees.
  if (k.sym == SDLK_F11 || (enter && (k.mod & KMOD_ALT) != 0)) {
    if (key.repeat == 0) window.ToggleFullscreen();
    return;
  }
  if (k.sym == SDLK_F12) {
    if (key.repeat == 0) screenshot_requested_ = true;
    return;
  }
  translator_.KeyDown(ToHostKey(k), {(k.mod & KMOD_SHIFT) != 0, (k.mod & KMOD_NUM) != 0}, keyboard);
}

void InputPump::OnWindowEvent(const SDL_WindowEvent& event, GameWindow& window) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Carry(capture_.FocusGained());
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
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

void InputPump::Pump(GameWindow& window, Machine& machine, uint8_t ending_key) {
  if (!started_) {
    started_ = true;
    if (SDL_GetKeyboardFocus() == window.handle()) Carry(capture_.FocusGained());
  }
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        close_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window, window);
        break;
      case SDL_KEYDOWN:
        if (!close_requested_) OnKeyDown(e.key, window, machine.keyboard);
        break;
      case SDL_TEXTINPUT:
        if (!close_requested_) translator_.Text(e.text.text, machine.keyboard);
        break;
      case SDL_MOUSEMOTION:
        if (capture_.takes_motion()) {
          steering_.MouseMoved(e.motion.xrel, e.motion.yrel);
        } else if (capture_.takes_position()) {
          steering_.MousePlaced(e.motion.x, e.motion.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN: {
        const PointerCapture::Click click = capture_.ButtonDown(ButtonBit(e.button.button));
        if (click.take_focus) SDL_SetWindowInputFocus(window.handle());
        Carry(click.request);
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
        pad_.OnEvent(e, steering_, machine.keyboard, notices_);
        break;
    }
  }

  translator_.EndOfEvents(machine.keyboard);
  if (!close_requested_) pad_.Repeat(machine.keyboard, SDL_GetTicks64());

  MouseDriver& mouse = machine.mouse;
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
    machine.keyboard.PushChar(ending_key);
    close_delivered_ = true;
  }
}

}  // namespace voxflight::window
