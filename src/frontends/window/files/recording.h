// Recording a flight as it is flown: what the game's devices gave it in each step, as the input
// of the frames of a replay script.
#pragma once

#include <cstdint>

#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "platform/keyboard.h"

namespace voxflight::window {

// Takes a step's input from the devices themselves: the keystrokes the step polls, with their
// scan codes, and the pointer and buttons the frame's status call read. A step of the frame
// loop is one frame of the script; a step of the no-mouse line input, which takes every key
// waiting, becomes one frame per key (and one without a key when none waited), which the line
// input reads the same way.
class StepCapture {
 public:
  // Before the step: the keys waiting, and which kind of step it will be.
  void Before(const Game& game) {
    keys_ = game.machine.keyboard;
    phase_ = game.phase;
  }
  // After it: the frames it stands for, to `recorder`.
  void After(const Game& game, script::ScriptRecorder& recorder);

 private:
  Keyboard keys_;
  Phase phase_ = Phase::kLoaded;
};

}  // namespace voxflight::window
