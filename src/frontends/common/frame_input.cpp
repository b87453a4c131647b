// Feeding one frame's input to the devices.
#include "frontends/common/frame_input.h"

namespace voxflight {

void ApplyFrameInput(Machine& machine, const FrameInput& input) {
  machine.mouse.SetPosition(input.mouse_x, input.mouse_y);
  machine.mouse.SetButtons(input.left, input.right);
  if (input.has_key) machine.keyboard.Push(input.key);
}

}  // namespace voxflight
