// Key-down and text events to keystrokes: control keys, extended keys and the keypad.
#include "frontends/window/key_translation.h"

#include <array>

#include "frontends/common/script.h"

namespace voxflight::window {
namespace {

constexpr int Index(HostKey key) { return static_cast<int>(key); }

bool IsKeypadCharacter(HostKey key) {
  return Index(key) >= Index(HostKey::kKeypad0) && Index(key) <= Index(HostKey::kKeypadDivide);
}

// Keypad 0..9, period and the four operators, in the order of HostKey: the character, and for
// the first eleven the extended key they stand for with the digits off (0 where the PC reports
// nothing, as for the middle key).
struct KeypadKey {
  char character;
  uint8_t extended;
};
constexpr std::array<KeypadKey, 15> kKeypadKeys = {{
    {'0', scan::kInsert},
    {'1', scan::kEnd},
    {'2', scan::kDown},
    {'3', scan::kPageDown},
    {'4', scan::kLeft},
    {'5', 0},
    {'6', scan::kRight},
    {'7', scan::kHome},
    {'8', scan::kUp},
    {'9', scan::kPageUp},
    {'.', scan::kDelete},
    {'+', 0},
    {'-', 0},
    {'*', 0},
    {'/', 0},
}};
static_assert(Index(HostKey::kKeypadDivide) - Index(HostKey::kKeypad0) + 1 == kKeypadKeys.size());

const KeypadKey& KeypadFor(HostKey key) {
  return kKeypadKeys[static_cast<size_t>(Index(key) - Index(HostKey::kKeypad0))];
}

}  // namespace

void KeyTranslator::PushText(std::string_view utf8, Keyboard& keyboard) const {
  for (const char c : utf8) {
    const auto u = static_cast<uint8_t>(c);
    // Only plain ASCII has a meaning to the game; the bytes of other characters are skipped.
    if (keys::IsGameCharacter(u)) Give({u, 0}, keyboard);
  }
}

void KeyTranslator::Give(keys::Keystroke keystroke, Keyboard& keyboard) const {
  if (arrows_steer_ && bindings_ != nullptr) {
    const std::optional<keys::Keystroke> given = keys::Translate(*bindings_, keystroke);
    if (!given) return;
    keystroke = *given;
  }
  if (keystroke.scan != 0) {
    keyboard.PushExtended(keystroke.scan);
  } else {
    keyboard.Push(script::TypedKeystroke(keystroke.ascii));
  }
}

void KeyTranslator::PushExtended(uint8_t scan_code, Keyboard& keyboard) const {
  const uint8_t digit = arrows_steer_ ? ArrowDigit(scan_code) : 0;
  if (digit != 0) {
    keyboard.PushChar(digit);  // the arrows turn and step whatever the bindings
  } else {
    Give({0, scan_code}, keyboard);
  }
}

void KeyTranslator::KeyDown(HostKey key, KeyModifiers modifiers, Keyboard& keyboard) {
  ReleaseHeldKey(keyboard);
  late_echo_ = 0;
  if (IsKeypadCharacter(key)) {
    held_key_ = key;
    held_modifiers_ = modifiers;
    return;
  }
  const std::optional<keys::Keystroke> keystroke = keys::KeystrokeOf(key, false);
  if (!keystroke) return;
  if (keystroke->scan != 0) {
    PushExtended(keystroke->scan, keyboard);
  } else {
    Give(*keystroke, keyboard);
  }
}

void KeyTranslator::Text(std::string_view utf8, Keyboard& keyboard) {
  if (held_key_ != HostKey::kOther) {
    if (utf8.size() == 1) {
      // What the system made of the keypad key (a digit, or a comma on some layouts) wins.
      held_key_ = HostKey::kOther;
      PushText(utf8, keyboard);
      return;
    }
    ReleaseHeldKey(keyboard);
  }
  const char echo = late_echo_;
  late_echo_ = 0;
  if (echo != 0 && utf8.size() == 1 && utf8[0] == echo) return;
  PushText(utf8, keyboard);
}

void KeyTranslator::EndOfEvents(Keyboard& keyboard) {
  if (held_key_ == HostKey::kOther) return;
  late_echo_ = KeypadFor(held_key_).character;
  ReleaseHeldKey(keyboard);
}

void KeyTranslator::ReleaseHeldKey(Keyboard& keyboard) {
  if (held_key_ == HostKey::kOther) return;
  const KeypadKey& pad = KeypadFor(held_key_);
  const bool digit_key = Index(held_key_) <= Index(HostKey::kKeypadPeriod);
  // Shift inverts Num Lock on the keypad, as on the PC.
  if (digit_key && held_modifiers_.num_lock == held_modifiers_.shift) {
    if (pad.extended != 0) PushExtended(pad.extended, keyboard);
  } else {
    Give({static_cast<uint8_t>(pad.character), 0}, keyboard);
  }
  held_key_ = HostKey::kOther;
}

}  // namespace voxflight::window
