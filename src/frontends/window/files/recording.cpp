// The frames of a recording from what each step took from the devices.
#include "frontends/window/files/recording.h"

namespace voxflight::window {

void StepCapture::After(const Game& game, script::ScriptRecorder& recorder) {
  // The keys the step took: 3 waiting in keys_ and 1 left in the game's keyboard make 2.
  const int polled = keys_.pending() - game.machine.keyboard.pending();
  if (phase_ == Phase::kRunning) {
    const GameState& s = game.state;
    FrameInput input;
    input.mouse_x = s.mouse_x;
    input.mouse_y = s.mouse_y;
    input.left = s.mouse_left != 0;
    input.right = s.mouse_right != 0;
    if (polled > 0) {
      input.has_key = true;
      input.key = *keys_.Next();
    }
    recorder.Add(input);
    return;
  }
  if (phase_ != Phase::kReadingLine) return;
  // A step that waited for a line without getting a key still adds one empty frame.
  if (polled <= 0) recorder.Add(FrameInput{});
  // Here each key gets a frame of its own; PollKey moves keys_ on to the following one.
  for (int i = 0; i < polled; ++i) {
    FrameInput input;
    input.has_key = true;
    input.key = *keys_.Next();
    keys_.PollKey();
    recorder.Add(input);
  }
}

}  // namespace voxflight::window
