// Window keyboard events turned into the PC keystrokes the game reads; free of any windowing library.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace voxflight::window {

// The keys whose meaning does not arrive as text, named by what they are. The backend maps its
// library's key codes onto these; every other key is kOther and speaks through its text.
enum class HostKey : uint8_t {
  kOther,
  kEscape,
  kEnter,
  kKeypadEnter,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadPeriod,
  kKeypadPlus,
  kKeypadMinus,
  kKeypadMultiply,
  kKeypadDivide,
};

struct KeyModifiers {
  bool shift = false;
  bool num_lock = false;
};

// PC scan codes of the extended keys, as the BIOS reports them after a 0.
namespace scan {
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPageUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPageDown = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 run on to 0x44
inline constexpr uint8_t kF11 = 0x85;
inline constexpr uint8_t kF12 = 0x86;
}  // namespace scan

// The character an arrow key types while the arrows steer: the game's turn and step keys, '4'
// and '6' for left and right, '8' and '2' for up and down; 0 for every other extended key.
uint8_t ArrowDigit(uint8_t scan);

// Feeds key-down and text events, in the order they arrive, into the keystroke buffer.
//
// Printable characters come from text events, so shift states and keyboard layouts are the
// system's business. The keypad is the exception: not every system sends text for it, and the
// Num Lock state a library tracks can disagree with the one the system used. So a keypad
// key-down is held back: text arriving right after it is what the key meant; when none has
// arrived by the end of the batch of events, the key-down is translated on its own (a digit
// with Num Lock, a cursor key without), and a text event that turns up later for it is
// swallowed instead of arriving twice.
class KeyTranslator {
 public:
  void KeyDown(HostKey key, KeyModifiers modifiers, Keyboard& keyboard);
  void Text(std::string_view utf8, Keyboard& keyboard);
  // No more events in this batch: a keypad key still held back is translated now.
  void EndOfEvents(Keyboard& keyboard);
  // Whether the arrows (the keypad's too, with the digits off) type ArrowDigit instead of
  // their extended keys; off while the game reads a line of text, which has no use for digits
  // that were never typed.
  void set_arrows_steer(bool on) { arrows_steer_ = on; }

 private:
  // An extended key, or the digit it stands for while the arrows steer.
  void PushExtended(uint8_t scan, Keyboard& keyboard) const;
  // Pushes what the held-back keypad key stands for without its text.
  void ReleaseHeldKey(Keyboard& keyboard);

  HostKey held_key_ = HostKey::kOther;  // kOther: none held back
  KeyModifiers held_modifiers_;
  // The character of a keypad key already translated without its text, until the next key.
  char late_echo_ = 0;
  bool arrows_steer_ = false;
};

}  // namespace voxflight::window
