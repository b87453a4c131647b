// The keys' own keystrokes and the browser's names for them.
#include "frontends/common/keys.h"

#include <array>

#include "platform/keyboard.h"

namespace voxflight::keys {
namespace {

constexpr uint8_t kKeyTab = 9;

constexpr int Index(HostKey key) { return static_cast<int>(key); }

// The extended keys proper, in the order of HostKey from kUp.
constexpr std::array<uint8_t, 22> kExtendedScans = {
    scan::kUp,     scan::kDown,     scan::kLeft,   scan::kRight,  scan::kHome,   scan::kEnd,
    scan::kPageUp, scan::kPageDown, scan::kInsert, scan::kDelete, scan::kF1,     scan::kF1 + 1,
    scan::kF1 + 2, scan::kF1 + 3,   scan::kF1 + 4, scan::kF1 + 5, scan::kF1 + 6, scan::kF1 + 7,
    scan::kF1 + 8, scan::kF1 + 9,   scan::kF11,    scan::kF12,
};
// With kUp at 6 and kF12 at 27 this is 27 - 6 + 1 = 22. It catches a key added to or dropped from
// that run of HostKey, but not two keys swapped: their order has to be kept in step by hand.
static_assert(Index(HostKey::kF12) - Index(HostKey::kUp) + 1 == kExtendedScans.size());

struct NamedKey {
  std::string_view name;
  HostKey key;
};

// KeyboardEvent.key of the keys without a character. The browser leaves the keypad to the
// system: its keys arrive as their characters, or as the cursor keys they stand for.
constexpr std::array<NamedKey, 26> kBrowserNames = {{
    {"Escape", HostKey::kEscape},     {"Enter", HostKey::kEnter},       {"Backspace", HostKey::kBackspace},
    {"Tab", HostKey::kTab},           {"ArrowUp", HostKey::kUp},        {"ArrowDown", HostKey::kDown},
    {"ArrowLeft", HostKey::kLeft},    {"ArrowRight", HostKey::kRight},  {"Home", HostKey::kHome},
    {"End", HostKey::kEnd},           {"PageUp", HostKey::kPageUp},     {"PageDown", HostKey::kPageDown},
    {"Insert", HostKey::kInsert},     {"Delete", HostKey::kDelete},     {"F1", HostKey::kF1},
    {"F2", HostKey::kF2},             {"F3", HostKey::kF3},             {"F4", HostKey::kF4},
    {"F5", HostKey::kF5},             {"F6", HostKey::kF6},             {"F7", HostKey::kF7},
    {"F8", HostKey::kF8},             {"F9", HostKey::kF9},             {"F10", HostKey::kF10},
    {"F11", HostKey::kF11},           {"F12", HostKey::kF12},
}};

}  // namespace

// Works on scan codes, not HostKey, so KeystrokeOf can ask it about whatever it finds in the
// table; 0 is free to mean "no arrow" because no digit character has that value.
uint8_t ArrowDigit(uint8_t scan_code) {
  switch (scan_code) {
    case scan::kLeft: return '4';
    case scan::kRight: return '6';
    case scan::kUp: return '8';
    case scan::kDown: return '2';
    default: return 0;
  }
}

// The keys with control characters are settled first, since they lie before kUp in HostKey and
// have no entry in kExtendedScans; both Enter keys give the same keystroke.
std::optional<Keystroke> KeystrokeOf(HostKey key, bool arrows_steer) {
  switch (key) {
    case HostKey::kEscape: return Keystroke{kKeyEscape, 0};
    case HostKey::kEnter:
    case HostKey::kKeypadEnter: return Keystroke{kKeyEnter, 0};
    case HostKey::kBackspace: return Keystroke{kKeyBackspace, 0};
    case HostKey::kTab: return Keystroke{kKeyTab, 0};
    default: break;
  }
  const int k = Index(key);
  // Keeps the subtraction below from leaving the table: kOther lies before kUp, the keypad's
  // characters after kF12.
  if (k < Index(HostKey::kUp) || k > Index(HostKey::kF12)) return std::nullopt;
  // For example kF3 is 18, so 18 - 6 = 12 picks kF1 + 2, scan code 0x3D.
  const uint8_t scan_code = kExtendedScans[static_cast<size_t>(k - Index(HostKey::kUp))];
  const uint8_t digit = arrows_steer ? ArrowDigit(scan_code) : 0;
  // Just one half of the keystroke is set: left gives {'4', 0} while the arrows steer and {0,
  // 0x4B} otherwise.
  return digit != 0 ? Keystroke{digit, 0} : Keystroke{0, scan_code};
}

// The match is exact, case included: "Enter" is found, while "enter" or a character such as "a"
// falls through to kOther.
HostKey BrowserKey(std::string_view name) {
  for (const NamedKey& named : kBrowserNames) {
    if (named.name == name) return named.key;
  }
  return HostKey::kOther;
}

}  // namespace voxflight::keys
