// The keys both hosts translate into the PC keystrokes the game reads: the keys named by what
// they are, their control characters and extended keys (PC scan codes), the characters the game
// takes, and the browser's names for the keys. Free of any windowing library.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace voxflight::keys {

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

// What a key puts in the keyboard buffer: a character (scan 0), or an extended key (ascii 0).
struct Keystroke {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// The keystroke of a key that is no character of the keypad: its control character (Escape,
// Enter, Backspace, Tab) or its extended key, or with `arrows_steer` the arrows' digits. None
// for kOther and the keypad's characters, whose meaning depends on Num Lock and the layout.
std::optional<Keystroke> KeystrokeOf(HostKey key, bool arrows_steer);

// Whether the game takes `c` typed as text: printable ASCII only. The game compares with nothing
// else, and a host's codes above 127 are not the code page a PC keyboard would deliver.
constexpr bool IsGameCharacter(uint32_t c) { return c >= 32 && c < 127; }

// The key a browser names `name` (KeyboardEvent.key) among those without a character; kOther
// for any other.
HostKey BrowserKey(std::string_view name);

}  // namespace voxflight::keys
