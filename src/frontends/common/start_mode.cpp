// The start mode's key, from the one table of view-mode keys.
#include "frontends/common/start_mode.h"

#include "frontends/common/gamepad.h"

namespace voxflight {

uint8_t StartModeKey(int mode) {
  constexpr int kModes = static_cast<int>(kViewModeKeys.size());
  if (mode <= 1 || mode > kModes) return 0;
  return static_cast<uint8_t>(ViewModeKey(1, mode - 1));  // mode - 1 steps on from mode 1
}

}  // namespace voxflight
