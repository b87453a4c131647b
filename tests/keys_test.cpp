// The key table both hosts translate by: the keystroke of each key as the window names it and as
// a browser names it with the default keys, the arrows' digits while the game flies, the
// characters the game takes, and the host's own keys.
#include "frontends/common/key_bindings.h"
#include "frontends/common/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace voxflight::keys {
namespace {

struct BrowserCase {
  const char* name;  // KeyboardEvent.key
  bool reading_line;
  std::optional<Keystroke> expected;  // for the game
  std::optional<Action> host = std::nullopt;
  bool alt_enter = false;
};

void PrintTo(const BrowserCase& c, std::ostream* out) { *out << '"' << c.name << '"' << (c.reading_line ? " reading" : ""); }

class BrowserKeystrokeTest : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserKeystrokeTest, IsTheWindowsKeystroke) {
  const BrowserCase& c = GetParam();
  const Press press = BrowserPress(Bindings(), c.name, c.reading_line, c.alt_enter, false);
  EXPECT_EQ(press.kind == Press::Kind::kGame ? std::optional<Keystroke>(press.keystroke) : std::nullopt, c.expected);
  EXPECT_EQ(press.kind == Press::Kind::kHost ? std::optional<Action>(press.host) : std::nullopt, c.host);
}

constexpr Keystroke Char(char c) { return {static_cast<uint8_t>(c), 0}; }
constexpr Keystroke Extended(uint8_t scan_code) { return {0, scan_code}; }

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeystrokeTest,
    ::testing::Values(
        // Printable characters, case kept.
        BrowserCase{"x", false, Char('x')}, BrowserCase{"Y", false, Char('Y')}, BrowserCase{" ", false, Char(' ')},
        BrowserCase{"+", false, Char('+')}, BrowserCase{"-", false, Char('-')}, BrowserCase{"8", false, Char('8')},
        BrowserCase{"~", true, Char('~')},
        // Control characters.
        BrowserCase{"Enter", false, Char(13)}, BrowserCase{"Backspace", false, Char(8)},
        BrowserCase{"Escape", false, Char(27)}, BrowserCase{"Tab", true, Char(9)},
        // The arrows type the turn and step digits while flying and are extended keys while a
        // line is read.
        BrowserCase{"ArrowLeft", false, Char('4')}, BrowserCase{"ArrowRight", false, Char('6')},
        BrowserCase{"ArrowUp", false, Char('8')}, BrowserCase{"ArrowDown", false, Char('2')},
        BrowserCase{"ArrowLeft", true, Extended(0x4B)}, BrowserCase{"ArrowRight", true, Extended(0x4D)},
        BrowserCase{"ArrowUp", true, Extended(0x48)}, BrowserCase{"ArrowDown", true, Extended(0x50)},
        // The other extended keys, the same either way.
        BrowserCase{"Home", false, Extended(0x47)}, BrowserCase{"End", true, Extended(0x4F)},
        BrowserCase{"PageUp", false, Extended(0x49)}, BrowserCase{"PageDown", false, Extended(0x51)},
        BrowserCase{"Insert", false, Extended(0x52)}, BrowserCase{"Delete", false, Extended(0x53)},
        BrowserCase{"F1", false, Extended(0x3B)}, BrowserCase{"F5", false, Extended(0x3F)},
        BrowserCase{"F10", false, Extended(0x44)},
        // F12 is the browser's, and reaches the game; F11, F2, P and Alt+Enter are the host's.
        BrowserCase{"F12", true, Extended(0x86)}, BrowserCase{"F11", false, std::nullopt, Action::kFullscreen},
        BrowserCase{"F2", true, std::nullopt, Action::kCrosshair}, BrowserCase{"p", false, std::nullopt, Action::kPause},
        BrowserCase{"P", false, std::nullopt, Action::kPause}, BrowserCase{"p", true, Char('p')},
        BrowserCase{"Enter", false, std::nullopt, Action::kFullscreen, true},
        // Not the game's.
        BrowserCase{"Shift", false, std::nullopt}, BrowserCase{"Dead", false, std::nullopt},
        BrowserCase{"Unidentified", false, std::nullopt}, BrowserCase{"F13", false, std::nullopt},
        BrowserCase{"\xC3\xA9", false, std::nullopt},      // é
        BrowserCase{"\xE2\x82\xAC", false, std::nullopt},  // €
        BrowserCase{"\x7F", false, std::nullopt}, BrowserCase{"\x1B", false, std::nullopt},
        BrowserCase{"", false, std::nullopt}),
    [](const ::testing::TestParamInfo<BrowserCase>& param) { return "case" + std::to_string(param.index); });

// The window names its keys by HostKey: every key a browser names without a character is the
// same HostKey with the same keystroke, so the two hosts cannot drift apart.
TEST(KeystrokeOfTest, EveryNamedKeyHasItsKeystrokeAndKeypadCharactersNone) {
  EXPECT_EQ(KeystrokeOf(HostKey::kKeypadEnter, true), Char(13));
  EXPECT_EQ(KeystrokeOf(HostKey::kOther, true), std::nullopt);
  for (const HostKey keypad : {HostKey::kKeypad0, HostKey::kKeypad4, HostKey::kKeypadPeriod, HostKey::kKeypadDivide}) {
    EXPECT_EQ(KeystrokeOf(keypad, false), std::nullopt);
  }
  EXPECT_EQ(BrowserKey("ArrowUp"), HostKey::kUp);
  EXPECT_EQ(BrowserKey("F12"), HostKey::kF12);
  EXPECT_EQ(BrowserKey("a"), HostKey::kOther);
}

}  // namespace
}  // namespace voxflight::keys
