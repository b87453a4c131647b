// A test hook: a virtual gamepad driven frame by frame from a small script, so that whole-program
// tests can plug in, push, press and pull out a pad without one. Used only when the environment
// variable VOXFLIGHT_TEST_VIRTUAL_PAD names the script; nothing of it runs otherwise.
//
// Script: one event a line, `FRAME EVENT [ARGS]`, FRAME counted from 0 at the first frame the
// window shows, lines in frame order, `#` starts a comment:
//   FRAME attach                 plug the pad in (it shows up as a game controller)
//   FRAME axis NAME VALUE        NAME: leftx lefty rightx righty lefttrigger righttrigger,
//                                VALUE -32768..32767 (a trigger is released at -32768)
//   FRAME button NAME down|up    NAME as the library names controller buttons: a b x y start
//                                dpup dpdown dpleft dpright leftshoulder rightshoulder ...
//   FRAME detach                 pull it out
// An event takes effect in the events of its frame, before the game's pass of that frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

namespace voxflight::window {

inline constexpr const char* kTestPadVariable = "VOXFLIGHT_TEST_VIRTUAL_PAD";

class TestPad {
 public:
  // The pad of the script the variable names; nullptr when it is unset. A script that cannot
  // be read or parsed gives nullptr and the reason in `error`.
  static std::unique_ptr<TestPad> FromEnvironment(std::string& error);
  TestPad(const TestPad&) = delete;
  TestPad& operator=(const TestPad&) = delete;
  ~TestPad();

  // Carries out the events of frame `frame`.
  void Apply(uint64_t frame);

 private:
  struct Event {
    enum class Kind : uint8_t { kAttach, kDetach, kAxis, kButton } kind = Kind::kAttach;
    uint64_t frame = 0;
    int index = 0;  // the axis or button
    int16_t value = 0;
  };
  TestPad() = default;
  void Attach();
  void Detach();

  std::vector<Event> events_;
  size_t next_ = 0;
  int device_index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace voxflight::window
