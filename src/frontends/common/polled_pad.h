// A gamepad whose whole state is read once per displayed frame, as the page reads its pads (the
// browser's standard layout of buttons), turned into what the game's devices get with the
// window's mapping: the keys pressed since the last reading, the mouse's buttons held and the
// stick's driver position. No windowing library.
#pragma once

#include <array>
#include <cstdint>

#include "frontends/common/gamepad.h"

namespace voxflight {

// One reading of a pad.
struct PadReading {
  // The standard layout's buttons whose values say how far the triggers are pulled.
  static constexpr int kLeftTriggerButton = 6;
  static constexpr int kRightTriggerButton = 7;

  // Bit i set: button i of the standard layout is pressed (0 A, 1 B, 2 X, 3 Y, 4 and 5 the
  // shoulders, 6 and 7 the triggers, 9 Start, 12 to 15 the d-pad up, down, left, right).
  uint32_t pressed = 0;
  // How far the triggers are pulled, 0..1.
  double left_trigger = 0;
  double right_trigger = 0;
  // The left stick, -1..1 each, up is y < 0.
  double stick_x = 0;
  double stick_y = 0;
};

class PolledPad {
 public:
  // More than any one reading can give: six key buttons, a late frame's repeats, the two
  // view-mode buttons and Start.
  static constexpr int kMostKeys = 12;

  struct Poll {
    // Characters pressed since the last reading, in the buttons' order, Escape as kKeyEscape.
    std::array<uint8_t, kMostKeys> keys{};
    int key_count = 0;
    bool left = false;  // the mouse's buttons as the pad holds them
    bool right = false;
    DriverPosition position;  // where the stick puts the driver
    bool asking = false;      // Start was pressed once and waits for the second press
  };

  // `view_mode` is the game's mode, which X and B step from (ViewModeSteps).
  Poll Update(const PadReading& pad, const PadFeel& feel, int view_mode, uint64_t now_ms);
  // The pad is gone (unplugged): nothing held any more. Returns whether its stick was pushed,
  // so that the driver it steered can come back to the rest point.
  bool Gone();

 private:
  static constexpr int kButtons = 16;
  std::array<bool, kButtons> held_{};
  bool left_trigger_ = false;
  bool right_trigger_ = false;
  DriverPosition position_;  // where the stick last put the driver
  HeldKeyRepeat repeat_;
  StartConfirmation start_;
};

}  // namespace voxflight
