// The gamepad as the game's devices see it, in the window and on the page alike: the stick as a
// driver position, the buttons as keys and mouse buttons, and which of mouse and stick steers.
// Free of any windowing library.
#pragma once

#include <cstdint>
#include <optional>

#include "app/program.h"

namespace voxflight {

// Where the stick puts the mouse driver. At rest it is the game's rest point; full deflection
// reaches the edges of the driver's range.
struct DriverPosition {
  int x = kMouseRestX;
  int y = kMouseRestY;
  friend bool operator==(const DriverPosition&, const DriverPosition&) = default;
};

// Which buttons are the mouse's two: the triggers or the shoulder buttons.
enum class ButtonLayout { kTriggers, kShoulders };

inline constexpr double kDefaultDeadzone = 0.15;
inline constexpr double kLargestDeadzone = 0.9;

// How the player set up their pads.
struct PadFeel {
  double deadzone = kDefaultDeadzone;
  bool invert = false;
  ButtonLayout layout = ButtonLayout::kTriggers;
};

// An axis as the library reports it (-32768..32767) as a real in [-1, 1].
double AxisFromRaw(int16_t raw);

// The stick's axes (up is y < 0) as a driver position. A non-finite axis counts as centred and
// an axis beyond the unit range as full deflection; inside the round deadzone the stick is
// centred, and outside it the distance is rescaled so that the first position past the
// deadzone is next to the centre and the rim is the edge. `invert` swaps forward and back.
DriverPosition StickToDriver(double x, double y, double deadzone, bool invert);

enum class PadButton : uint8_t {
  kA,
  kB,
  kX,
  kY,
  kStart,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kLeftShoulder,
  kRightShoulder,
  kLeftTrigger,  // an axis; see TriggerHeld
  kRightTrigger,
  kOther,
};

// What a pad button does when pressed.
struct PadAction {
  enum class Kind : uint8_t {
    kNone,
    kKey,          // the keystroke `key`
    kViewMode,     // the view-mode key `step` (-1 or +1) away from the current mode
    kMouseButton,  // held as the mouse's left (`step` -1) or right (`step` +1) button
    kStart,        // Escape, once confirmed
  };
  Kind kind = Kind::kNone;
  char key = 0;
  int step = 0;
  friend bool operator==(const PadAction&, const PadAction&) = default;
};

PadAction ActionFor(PadButton button, ButtonLayout layout);
// Whether the button's key repeats while it is held (the d-pad's directions).
bool Repeats(PadButton button);

// The key that selects the view mode `step` places from `mode` (1..8) in the order of the mode
// keys x y c v X Y C V, wrapping at both ends. A mode outside 1..8 counts as 1.
char ViewModeKey(int mode, int step);

// X and B step through the view modes. A press steps from the game's mode, or, when an earlier
// press of the same frame's input has not been read by the game yet, from the mode that press
// selects: two quick presses of B go two modes on, as they would once the game had read each.
class ViewModeSteps {
 public:
  // A frame's input begins with the game in `game_mode`.
  void Begin(int game_mode) { mode_ = game_mode; }
  // The key for a press that steps `step` places.
  char Step(int step);

 private:
  int mode_ = 1;
};

// A d-pad direction held down repeats its key as a held key on a keyboard does: first after
// kDelayMs, then every kIntervalMs. Only the direction pressed last repeats.
class HeldKeyRepeat {
 public:
  static constexpr uint64_t kDelayMs = 500;
  static constexpr uint64_t kIntervalMs = 33;
  // Repeats a late frame may catch up on at once; a longer gap starts the rhythm afresh.
  static constexpr int kMostAtOnce = 3;

  void Press(char key, uint64_t now_ms);
  void Let(char key);
  void Stop() { key_ = 0; }
  // How many repeats of key() are due by `now_ms` since the last call.
  int Due(uint64_t now_ms);
  char key() const { return key_; }

 private:
  char key_ = 0;  // 0: none held
  uint64_t next_ms_ = 0;
};

// A trigger as a button: pressed from half way, let go below a third, so that a trigger held
// near the middle does not chatter. `pulled` runs from 0 (at rest) to 1 (pulled fully); anything
// else (a faulty pad's NaN) counts as at rest.
bool TriggerHeld(double pulled, bool was_held);
// The same for a trigger axis as the window's library reports it (0..32767).
bool TriggerHeld(int16_t raw, bool was_held);

// The mouse and a few sticks (the window's pads; the page's touch stick and pad) all steer;
// whichever moved last sets the driver's position. A stick counts as moved when its driver
// position changes, so a stick resting in its deadzone leaves the device before it in charge.
// A stick let go brings the driver back to the centre only when that stick was steering: once
// another device has taken over, letting go of the stick leaves the driver where it is.
class Steering {
 public:
  static constexpr int kMouse = -1;
  static constexpr int kMostSticks = 8;

  // Events in the order they arrive within a frame. `stick` is 0..kMostSticks-1; any other
  // stick is ignored.
  void MouseMoved(int dx, int dy);
  void MousePlaced(int x, int y);  // a pointer without relative motion: an absolute place
  void StickAt(int stick, DriverPosition position);
  // The stick was let go or is gone (unplugged).
  void StickLetGo(int stick);

  // What the frame's events ask of the driver: first the stick's position, then the mouse's
  // place or motion that came after it.
  struct Plan {
    std::optional<DriverPosition> stick;
    std::optional<DriverPosition> mouse_place;
    int mouse_dx = 0;
    int mouse_dy = 0;
    bool mouse_moved() const { return mouse_place.has_value() || mouse_dx != 0 || mouse_dy != 0; }
  };
  Plan EndFrame();

  // kMouse or the stick that moved last.
  int steering() const { return steering_; }

 private:
  void Steer(int stick, DriverPosition position);

  DriverPosition sticks_[kMostSticks];  // where each stick last put the driver
  Plan plan_;
  int steering_ = kMouse;
};

// Start ends the game only when pressed a second time within two seconds of the first; the
// first press asks (the window says so in its title).
class StartConfirmation {
 public:
  static constexpr uint64_t kWindowMs = 2000;
  // What a host shows while the first press waits for the second.
  static constexpr const char* kQuestion = "press Start again to end the game";

  // True when this press confirms.
  bool Press(uint64_t now_ms);
  bool asking(uint64_t now_ms) const { return asked_at_.has_value() && now_ms - *asked_at_ < kWindowMs; }

 private:
  std::optional<uint64_t> asked_at_;
};

}  // namespace voxflight
