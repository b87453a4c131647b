// The start mode's key, from the one table of view-mode keys.
#include "frontends/window/start_mode.h"

#include "frontends/window/gamepad.h"

namespace voxflight::window {

uint8_t StartModeKey(int mode) {
  constexpr int kModes = 8;
  if (mode <= 1 || mode > kModes) return 0;
  return static_cast<uint8_t>(ViewModeKey(1, mode - 1));  // mode - 1 steps on from mode 1
}

}  // namespace voxflight::window
