// The input of one frame pass as a host hands it to the devices: pointer, buttons and a key.
#pragma once

#include "app/program.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace voxflight {

struct FrameInput {
  int mouse_x = kMouseRestX;  // the pointer range is the game's: 0..kMouseLargestX, 0..kMouseLargestY
  int mouse_y = kMouseRestY;
  bool left = false;
  bool right = false;
  bool has_key = false;
  Keystroke key;  // read only when has_key

  // Two inputs are the same when the devices would see the same; a key that is not there
  // does not count.
  friend bool operator==(const FrameInput& a, const FrameInput& b) {
    return a.mouse_x == b.mouse_x && a.mouse_y == b.mouse_y && a.left == b.left && a.right == b.right &&
           a.has_key == b.has_key && (!a.has_key || (a.key.ascii == b.key.ascii && a.key.scan == b.key.scan));
  }
};

// Puts the pointer and buttons in place and queues the key, as the devices would see them.
void ApplyFrameInput(Machine& machine, const FrameInput& input);

}  // namespace voxflight
