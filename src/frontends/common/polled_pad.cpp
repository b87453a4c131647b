// A polled pad's reading turned into keys, buttons and the stick's place.
#include "frontends/common/polled_pad.h"

#include "platform/keyboard.h"

namespace voxflight {
namespace {

// The standard layout's buttons that do something, in the order their keys are given.
struct StandardButton {
  int index;
  PadButton button;
};
// Within each pass of Update this order decides which key comes first. Buttons not listed, such as
// 8, 10 and 11, give nothing.
constexpr std::array<StandardButton, 13> kStandard = {{
    {0, PadButton::kA},
    {3, PadButton::kY},
    {14, PadButton::kDpadLeft},
    {15, PadButton::kDpadRight},
    {12, PadButton::kDpadUp},
    {13, PadButton::kDpadDown},
    {2, PadButton::kX},
    {1, PadButton::kB},
    {9, PadButton::kStart},
    {4, PadButton::kLeftShoulder},
    {5, PadButton::kRightShoulder},
    {PadReading::kLeftTriggerButton, PadButton::kLeftTrigger},
    {PadReading::kRightTriggerButton, PadButton::kRightTrigger},
}};

}  // namespace

PolledPad::Poll PolledPad::Update(const PadReading& pad, const PadFeel& feel, int view_mode, uint64_t now_ms) {
  Poll out;
  // Keys beyond kMostKeys are dropped, so the array is never overrun.
  auto add = [&out](uint8_t key) {
    if (out.key_count < kMostKeys) out.keys[static_cast<size_t>(out.key_count++)] = key;
  };
  // The shift binds before the mask: with pressed = 9, buttons 0 and 3 read as down.
  auto pressed = [&pad](int index) { return (pad.pressed >> index & 1U) != 0; };
  using Kind = PadAction::Kind;
  // One stepper serves the whole reading, so two view-mode buttons going down together both step
  // on the same object, begun at the game's mode.
  ViewModeSteps view_modes;
  view_modes.Begin(view_mode);
  // Keys first, then the repeats of a held direction, then the view modes, then Start.
  for (const Kind kind : {Kind::kKey, Kind::kViewMode, Kind::kStart}) {
    for (const StandardButton& b : kStandard) {
      const PadAction action = ActionFor(b.button, feel.layout);
      if (action.kind != kind) continue;
      const bool down = pressed(b.index);
      // held_ keeps the previous reading until every pass is done; updating it inside the loops
      // would hide a press from the later passes.
      const bool was = held_[static_cast<size_t>(b.index)];
      if (down && !was) {
        if (kind == Kind::kKey) {
          add(static_cast<uint8_t>(action.key));
          if (Repeats(b.button)) repeat_.Press(action.key, now_ms);
        } else if (kind == Kind::kViewMode) {
          add(static_cast<uint8_t>(view_modes.Step(action.step)));
        } else if (start_.Press(now_ms)) {
          add(kKeyEscape);
        }
      } else if (!down && was && kind == Kind::kKey) {
        repeat_.Let(action.key);
      }
    }
    // Asked only after the key pass, so a direction released in this reading has already been
    // passed to Let, and a fresh press comes before the repeats.
    if (kind == Kind::kKey) {
      for (int n = repeat_.Due(now_ms); n > 0; --n) add(static_cast<uint8_t>(repeat_.key()));
    }
  }
  for (int i = 0; i < kButtons; ++i) held_[static_cast<size_t>(i)] = pressed(i);
  // Each trigger's previous state goes in with its pull, so these two lines must run once per
  // reading and before the mouse buttons are worked out.
  left_trigger_ = TriggerHeld(pad.left_trigger, left_trigger_);
  right_trigger_ = TriggerHeld(pad.right_trigger, right_trigger_);
  for (const StandardButton& b : kStandard) {
    const PadAction action = ActionFor(b.button, feel.layout);
    if (action.kind != Kind::kMouseButton) continue;
    // Triggers count as held by their analogue pull, not by their bit in `pressed`; the other
    // buttons use the bit.
    const bool held = b.button == PadButton::kLeftTrigger    ? left_trigger_
                      : b.button == PadButton::kRightTrigger ? right_trigger_
                                                             : pressed(b.index);
    // Only ever set to true, so when two buttons map to the same side, releasing one leaves it
    // held by the other.
    if (held) (action.step < 0 ? out.left : out.right) = true;
  }
  out.position = StickToDriver(pad.stick_x, pad.stick_y, feel.deadzone, feel.invert);
  position_ = out.position;
  out.asking = start_.asking(now_ms);
  return out;
}

bool PolledPad::Gone() {
  // Read before position_ is cleared below. With held_ emptied too, a button still down when a pad
  // is next read counts as a new press.
  const bool pushed = !(position_ == DriverPosition{});
  held_ = {};
  left_trigger_ = right_trigger_ = false;
  position_ = DriverPosition{};
  repeat_.Stop();
  return pushed;
}

}  // namespace voxflight
