// The virtual gamepad of the test hook: its script read at start, its events carried out per frame.
#include "frontends/window/input/test_pad.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace voxflight::window {

// Reads the whole script into events_ before anything runs, so a bad line anywhere gives an error
// and no pad at all. Apply then walks the list once with next_, which works because the parser
// refuses frames that go backwards. Attach and Detach make and remove an SDL virtual joystick, and
// joystick_ is non-null just while one is open; axis and button events act on it, so they reach
// the program by the same way as those of a real pad.
std::unique_ptr<TestPad> TestPad::FromEnvironment(std::string& error) {
  const char* path = std::getenv(kTestPadVariable);
  // No script is no failure: `error` stays untouched, which is how a caller tells this from a bad
  // script.
  if (path == nullptr || *path == '\0') return nullptr;
  std::ifstream in(path);
  if (!in) {
    error = std::string(kTestPadVariable) + ": cannot read " + path;
    return nullptr;
  }
  std::unique_ptr<TestPad> pad(new TestPad);
  std::string line;
  int number = 0;
  uint64_t last_frame = 0;
  while (std::getline(in, line)) {
    ++number;
    // Cut before parsing, so a line holding only a comment becomes blank and is skipped below.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    Event e;
    std::string kind;
    if (!(words >> e.frame)) {
      // Reading a number fails on blank lines as well as bad ones; only blank ones pass, including
      // the lone carriage return of a CRLF file.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = std::string(path) + ": line " + std::to_string(number) + ": no frame number";
      return nullptr;
    }
    // Equal frames are allowed, so several events can share one: 5, 5, 7 is accepted, but 5, 4 is
    // refused.
    bool ok = static_cast<bool>(words >> kind) && e.frame >= last_frame;
    if (ok && kind == "attach") {
      e.kind = Event::Kind::kAttach;
    } else if (ok && kind == "detach") {
      e.kind = Event::Kind::kDetach;
    } else if (ok && kind == "axis") {
      std::string name;
      int value = 0;
      e.kind = Event::Kind::kAxis;
      // Read as an int so that the range can be checked before the value is used: 40000 is refused
      // here instead of wrapping in the 16-bit field.
      ok = static_cast<bool>(words >> name >> value) && value >= -32768 && value <= 32767;
      e.index = SDL_GameControllerGetAxisFromString(name.c_str());
      e.value = static_cast<int16_t>(value);
      ok = ok && e.index != SDL_CONTROLLER_AXIS_INVALID;
    } else if (ok && kind == "button") {
      std::string name;
      std::string state;
      e.kind = Event::Kind::kButton;
      ok = static_cast<bool>(words >> name >> state) && (state == "down" || state == "up");
      e.index = SDL_GameControllerGetButtonFromString(name.c_str());
      e.value = state == "down" ? 1 : 0;
      ok = ok && e.index != SDL_CONTROLLER_BUTTON_INVALID;
    } else {
      ok = false;
    }
    std::string rest;
    // A word left over also spoils the line, so "5 attach now" is refused.
    if (!ok || (words >> rest)) {
      error = std::string(path) + ": line " + std::to_string(number) + ": not an event: " + line;
      return nullptr;
    }
    last_frame = e.frame;
    pad->events_.push_back(e);
  }
  return pad;
}

// Covers a script that ends without a detach.
TestPad::~TestPad() { Detach(); }

void TestPad::Attach() {
  // A second attach without a detach between them does nothing, so there is at most one pad open.
  if (joystick_ != nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "voxflight test pad";
  device_index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (device_index_ < 0) {
    std::fprintf(stderr, "voxflight: %s: cannot attach a virtual pad: %s\n", kTestPadVariable, SDL_GetError());
    // joystick_ stays null, so later axis and button events of the script pass without effect.
    return;
  }
  // The library gives a virtual pad of the game-controller type a mapping of its own, buttons
  // and axes in its own order, so the names of the script are the indices here.
  joystick_ = SDL_JoystickOpen(device_index_);
  if (joystick_ == nullptr) {
    std::fprintf(stderr, "voxflight: %s: cannot open the virtual pad: %s\n", kTestPadVariable, SDL_GetError());
    return;
  }
  // Its triggers span the whole axis, released at the bottom of it.
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

void TestPad::Detach() {
  if (joystick_ == nullptr) return;
  // Taken before the close, since the joystick cannot be asked for it afterwards.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // The device index may have moved since the pad was attached; find it by its instance.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
}

void TestPad::Apply(uint64_t frame) {
  // Events of skipped frames are caught up, in order. With events at 3, 3 and 5, Apply(4) carries
  // out two and leaves next_ at 2; Apply(5) does the third.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case Event::Kind::kAttach: Attach(); break;
      case Event::Kind::kDetach: Detach(); break;
      case Event::Kind::kAxis:
        if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, e.index, e.value);
        break;
      case Event::Kind::kButton:
        if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, e.index, static_cast<Uint8>(e.value));
        break;
    }
  }
}

}  // namespace voxflight::window
