// Window sizing and pointer placement.
#include "frontends/window/window_layout.h"

#include <algorithm>

namespace voxflight::window {

namespace {
// Picks a 4:3 start size for the window from the display's usable area and, independently, maps a
// window position along one axis to the mouse range, both by integer arithmetic without stored
// state.
constexpr int kStepWidth = 320;
constexpr int kStepHeight = 240;
constexpr int kSmallestMultiple = 3;
}  // namespace

WindowSize DefaultWindowSize(int usable_width, int usable_height) {
  if (usable_width <= 0 || usable_height <= 0) {
    return {kStepWidth * kSmallestMultiple, kStepHeight * kSmallestMultiple};
  }
  const long long room_width = static_cast<long long>(usable_width) * 4 / 5;
  const long long room_height = static_cast<long long>(usable_height) * 4 / 5;
  // The tighter axis decides: 2560x1400 leaves room for 2048x1120, so min(6, 4) gives 1280x960.
  // The floor of 3 can exceed that room, hence the check against the full area below.
  const auto multiple =
      static_cast<int>(std::max<long long>(std::min(room_width / kStepWidth, room_height / kStepHeight), kSmallestMultiple));
  WindowSize size{kStepWidth * multiple, kStepHeight * multiple};
  if (size.width <= usable_width && size.height <= usable_height) return size;
  if (static_cast<long long>(usable_width) * 3 > static_cast<long long>(usable_height) * 4) {
    return {std::max(1, usable_height * 4 / 3), usable_height};
  }
  return {usable_width, std::max(1, usable_width * 3 / 4)};
}

int PointerToVirtual(int position, int area_start, int area_extent, int range_min, int range_max) {
  if (area_extent <= 0) return range_min;
  const long long span = static_cast<long long>(range_max) - range_min + 1;
  const long long offset = static_cast<long long>(position) - area_start;
  if (offset <= 0) return range_min;
  // Counting both ends makes 0..319 a span of 320: with an extent of 640, offset 320 gives 160 and
  // the last pixel, 639, gives 319.
  const long long v = range_min + offset * span / area_extent;
  return static_cast<int>(std::min<long long>(v, range_max));
}

}  // namespace voxflight::window
