// The gamepad's stick, buttons and steering turned into what the mouse driver and keyboard get.
#include "frontends/common/gamepad.h"

#include <algorithm>
#include <cmath>

#include "frontends/common/key_bindings.h"

namespace voxflight {
namespace {

// Distances from the rest point to the edges of the driver's range on each side.
constexpr double kReachLeft = kMouseRestX;
constexpr double kReachRight = kMouseLargestX - kMouseRestX;
constexpr double kReachUp = kMouseRestY;
constexpr double kReachDown = kMouseLargestY - kMouseRestY;

constexpr double kTriggerPress = 0.5;
constexpr double kTriggerRelease = 1.0 / 3.0;
// Dividing the lowest raw value, -32768, by this gives a little less than -1, which SaneAxis
// clamps back to -1.
constexpr double kLargestRaw = 32767.0;

// The finite test has to come first: std::clamp hands a NaN straight through, and it would end in
// a conversion to int, which is undefined for it.
double SaneAxis(double v) { return std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0; }

// To the nearest whole number, halves to even: the default rounding mode, which nothing here
// changes.
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

double AxisFromRaw(int16_t raw) { return SaneAxis(static_cast<double>(raw) / kLargestRaw); }

DriverPosition StickToDriver(double x, double y, double deadzone, bool invert) {
  x = SaneAxis(x);
  y = SaneAxis(y);
  // The cap of 0.9 keeps the divisor 1 - dz below at 0.1 or more.
  const double dz = std::isfinite(deadzone) ? std::clamp(deadzone, 0.0, kLargestDeadzone) : kDefaultDeadzone;
  const double r = std::sqrt(x * x + y * y);
  // Also catches a stick exactly at rest with a deadzone of 0, so the divisions by r below never
  // see zero.
  if (r <= dz) return {};
  // With a deadzone of 0.15, a stick at x = 0.575, y = 0 gives 0.425 / 0.85 = 0.5, half the way to
  // the edge. The cap is for the corners, where r can reach about 1.41.
  const double m = std::min(1.0, (r - dz) / (1.0 - dz));
  const double ox = x * m / r;
  double oy = y * m / r;
  if (invert) oy = -oy;
  // Each side is scaled by its own reach, so full deflection meets the edge even where the rest
  // point is not midway between the edges.
  return {kMouseRestX + Nearest(ox * (ox >= 0 ? kReachRight : kReachLeft)),
          kMouseRestY + Nearest(oy * (oy >= 0 ? kReachDown : kReachUp))};
}

PadAction ActionFor(PadButton button, ButtonLayout layout) {
  using Kind = PadAction::Kind;
  using keys::Action;
  // The buttons press the game's own keystrokes of the actions in the key table.
  const auto Key = [](Action action) { return static_cast<char>(keys::GameCharacter(action)); };
  const bool triggers = layout == ButtonLayout::kTriggers;
  switch (button) {
    case PadButton::kA: return {Kind::kKey, Key(Action::kFire), 0};
    case PadButton::kY: return {Kind::kKey, Key(Action::kMap), 0};
    case PadButton::kX: return {Kind::kViewMode, 0, -1};
    case PadButton::kB: return {Kind::kViewMode, 0, +1};
    case PadButton::kDpadLeft: return {Kind::kKey, Key(Action::kTurnLeft), 0};
    case PadButton::kDpadRight: return {Kind::kKey, Key(Action::kTurnRight), 0};
    case PadButton::kDpadUp: return {Kind::kKey, Key(Action::kStepForward), 0};
    case PadButton::kDpadDown: return {Kind::kKey, Key(Action::kStepBack), 0};
    case PadButton::kStart: return {Kind::kStart, 0, 0};
    case PadButton::kLeftTrigger: return triggers ? PadAction{Kind::kMouseButton, 0, -1} : PadAction{};
    case PadButton::kRightTrigger: return triggers ? PadAction{Kind::kMouseButton, 0, +1} : PadAction{};
    case PadButton::kLeftShoulder: return triggers ? PadAction{} : PadAction{Kind::kMouseButton, 0, -1};
    case PadButton::kRightShoulder: return triggers ? PadAction{} : PadAction{Kind::kMouseButton, 0, +1};
    case PadButton::kOther: break;
  }
  return {};
}

bool Repeats(PadButton button) {
  return button == PadButton::kDpadLeft || button == PadButton::kDpadRight || button == PadButton::kDpadUp ||
         button == PadButton::kDpadDown;
}

char ViewModeKey(int mode, int step) {
  constexpr int kModes = static_cast<int>(kViewModeKeys.size());
  const int from = (mode >= 1 && mode <= kModes) ? mode - 1 : 0;
  // The remainder of a negative number is negative in C++, hence the second round: mode 1 with
  // step -1 gives -1, then 7, the last key.
  const int to = ((from + step) % kModes + kModes) % kModes;
  return kViewModeKeys[static_cast<size_t>(to)];
}

char ViewModeSteps::Step(int step) {
  const char key = ViewModeKey(mode_, step);
  // Turns the key back into its mode number, so that the next press in the same frame steps on
  // from there.
  for (size_t m = 0; m < kViewModeKeys.size(); ++m) {
    if (kViewModeKeys[m] == key) mode_ = static_cast<int>(m) + 1;
  }
  return key;
}

void HeldKeyRepeat::Press(char key, uint64_t now_ms) {
  key_ = key;
  next_ms_ = now_ms + kDelayMs;
}

void HeldKeyRepeat::Let(char key) {
  // Letting go of an earlier direction leaves the one pressed after it repeating.
  if (key == key_) key_ = 0;
}

int HeldKeyRepeat::Due(uint64_t now_ms) {
  if (key_ == 0) return 0;
  int due = 0;
  // Pressed at 0 ms and asked at 540 ms, this counts the repeats of 500 and 533 and leaves the
  // next one at 566.
  while (now_ms >= next_ms_ && due < kMostAtOnce) {
    ++due;
    next_ms_ += kIntervalMs;
  }
  // Still behind after the most allowed at once: the rest are dropped and the next repeat is a
  // whole interval away.
  if (now_ms >= next_ms_) next_ms_ = now_ms + kIntervalMs;
  return due;
}

bool TriggerHeld(double pulled, bool was_held) { return pulled >= (was_held ? kTriggerRelease : kTriggerPress); }

// In raw units a trigger is pressed from 16384 and stays held down to 10923.
bool TriggerHeld(int16_t raw, bool was_held) { return TriggerHeld(static_cast<double>(raw) / kLargestRaw, was_held); }

void Steering::MouseMoved(int dx, int dy) {
  plan_.mouse_dx += dx;
  plan_.mouse_dy += dy;
  if (plan_.mouse_moved()) steering_ = kMouse;
}

void Steering::MousePlaced(int x, int y) {
  plan_.mouse_place = DriverPosition{x, y};
  // An absolute place overrides the motion before it; motion arriving later in the frame adds up
  // again beside the place.
  plan_.mouse_dx = plan_.mouse_dy = 0;
  steering_ = kMouse;
}

void Steering::Steer(int stick, DriverPosition position) {
  // The stick's place replaces whatever the mouse did before it in this frame.
  plan_ = Plan{};
  plan_.stick = position;
  steering_ = stick;
}

void Steering::StickAt(int stick, DriverPosition position) {
  if (stick < 0 || stick >= kMostSticks) return;
  DriverPosition& last = sticks_[stick];
  // The places start at rest, so a centred stick's first report changes nothing and does not take
  // over the steering.
  if (position == last) return;
  last = position;
  Steer(stick, position);
}

void Steering::StickLetGo(int stick) {
  if (stick < 0 || stick >= kMostSticks) return;
  const bool deflected = !(sticks_[stick] == DriverPosition{});
  // Forgotten even when another device steers, so that the next deflection, even to the same
  // place, counts as a move.
  sticks_[stick] = DriverPosition{};
  if (deflected && steering_ == stick) Steer(stick, DriverPosition{});
}

Steering::Plan Steering::EndFrame() {
  Plan plan = plan_;
  // Only the plan is per frame; the sticks' last places and the steering device carry over to the
  // next one.
  plan_ = Plan{};
  return plan;
}

bool StartConfirmation::Press(uint64_t now_ms) {
  // A press after the window has run out asks anew, and a confirmed one clears the question, so a
  // third press asks again.
  if (asking(now_ms)) {
    asked_at_.reset();
    return true;
  }
  asked_at_ = now_ms;
  return false;
}

}  // namespace voxflight
