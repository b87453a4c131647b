// The view-mode keys.
#include "frontends/window/start_mode.h"

#include <array>
#include <cstddef>

namespace voxflight::window {

uint8_t ViewModeKey(int mode) {
  constexpr std::array<char, 8> kKeys = {'x', 'y', 'c', 'v', 'X', 'Y', 'C', 'V'};
  if (mode < 1 || mode > static_cast<int>(kKeys.size())) return 0;
  return static_cast<uint8_t>(kKeys[static_cast<size_t>(mode - 1)]);
}

uint8_t StartModeKey(int mode) { return mode == 1 ? 0 : ViewModeKey(mode); }

}  // namespace voxflight::window
