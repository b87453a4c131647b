// The devices the game runs on: display, mouse and keyboard. Backends feed and present these.
#pragma once

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"

namespace voxflight {

struct Machine {
  Screen screen;
  MouseDriver mouse;
  Keyboard keyboard;
};

}  // namespace voxflight
