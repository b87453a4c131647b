// The action table and a player's bindings over it: key names, clashes, and what the game is
// given for each key pressed.
#include "frontends/common/key_bindings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace voxflight::keys {
namespace {

// A key that types a character, control codes included: Char(13) is Enter and Char(9) is Tab. The
// scan code stays 0.
constexpr Keystroke Char(char c) { return {static_cast<uint8_t>(c), 0}; }
// A key without a character: the character is 0 and the scan code alone tells it apart, as 0x3B
// for F1.
constexpr Keystroke Extended(uint8_t scan_code) { return {0, scan_code}; }

TEST(KeyNamesTest, ReadAndWriteBack) {
  struct Case {
    const char* name;
    // Empty where the name must be refused.
    std::optional<Keystroke> key;
    const char* written;  // KeyName of it
  };
  // A single character keeps its case, so "x" and "X" are two keys, while a longer name is read in
  // any case and written back in lower case: "F10" gives "f10". The space bar has to be spelled
  // out, since " " itself is refused.
  const Case cases[] = {
      {"x", Char('x'), "x"},         {"X", Char('X'), "X"},          {"+", Char('+'), "+"},
      {"#", Char('#'), "#"},         {"space", Char(' '), "space"},  {"SPACE", Char(' '), "space"},
      {"enter", Char(13), "enter"},  {"Tab", Char(9), "tab"},        {"backspace", Char(8), "backspace"},
      {"f1", Extended(0x3B), "f1"},  {"F10", Extended(0x44), "f10"}, {"f11", Extended(0x85), "f11"},
      {"f12", Extended(0x86), "f12"}, {"home", Extended(0x47), "home"}, {"Delete", Extended(0x53), "delete"},
      {" ", std::nullopt, ""},       {"", std::nullopt, ""},          {"escape", std::nullopt, ""},
      {"esc", std::nullopt, ""},     {"up", std::nullopt, ""},        {"f13", std::nullopt, ""},
      {"xy", std::nullopt, ""},      {"\x7F", std::nullopt, ""},      {"\xC3\xA9", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // A refused name has no keystroke to write back, so its third column is not looked at.
    if (c.key) {
      EXPECT_EQ(KeyName(*c.key), c.written) << c.name;
    }
  }
}

TEST(KeyNamesTest, AKeyIsNamedAsItsKeycapShowsItWithTheCaseItsActionTells) {
  struct Case {
    Action action;
    Keystroke key;
    const char* label;
  };
  // Pause answers to either case of its letter, so 'p' and 'P' are both labelled "P". For a game
  // action such as kMode1 the case matters, and the label keeps it: 'x' stays "x". Named keys get
  // a capital first letter, and an empty keystroke gives an empty label.
  const Case cases[] = {
      {Action::kPause, Char('p'), "P"},        {Action::kPause, Char('P'), "P"},
      {Action::kPause, Char('+'), "+"},        {Action::kCrosshair, Char('7'), "7"},
      {Action::kPause, Char(' '), "Space"},    {Action::kMute, Char(13), "Enter"},
      {Action::kPause, Extended(0x3F), "F5"},  {Action::kFullscreen, Extended(0x49), "Pageup"},
      {Action::kPause, Keystroke{}, ""},       {Action::kMode1, Char('x'), "x"},
      {Action::kMode5, Char('X'), "X"},        {Action::kMap, Char('m'), "m"},
      {Action::kFire, Char(' '), "Space"},     {Action::kFire, Extended(0x3C), "F2"},
      {Action::kHorizonUp, Char('+'), "+"},    {Action::kStepBack, Char(9), "Tab"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabel(c.action, c.key), c.label) << c.label;
}

TEST(KeyBindingsTest, DefaultsAreTheGamesOwnKeysWithoutAClash) {
  Bindings bindings;
  for (const ActionRow& row : ActionRows()) {
    if (!row.host()) {
      EXPECT_EQ(row.initial, row.game) << row.name;
    }
    // Translate hands a host action's key back unchanged instead of swallowing it; HostAction is
    // what tells that the key belongs to the host.
    EXPECT_EQ(Translate(bindings, row.initial), row.host() ? std::optional<Keystroke>(row.initial) : row.game)
        << row.name;
  }
  EXPECT_TRUE(ResolveClashes(bindings).empty());
  // ResolveClashes works on the bindings in place, so this checks that it changed nothing.
  EXPECT_EQ(bindings, Bindings());
}

TEST(KeyBindingsTest, TranslatesThePressedKeyIntoTheGamesKeystroke) {
  Bindings bindings;
  bindings[Action::kFire] = Char('f');
  bindings[Action::kMode2] = Char('w');
  bindings[Action::kTurnLeft] = Extended(0x47);  // home
  bindings[Action::kMap] = Char(' ');            // the old fire key, for the map
  bindings[Action::kPause] = Char('K');
  struct Case {
    Keystroke pressed;
    std::optional<Keystroke> given;
  };
  // The lookup is a single step. 'f' gives fire's ' ', which is not looked up again, although ' '
  // is now bound to the map and would give 'm'.
  const Case cases[] = {
      {Char('f'), Char(' ')},           // bound: the action's keystroke
      {Char('w'), Char('y')},
      {Extended(0x47), Char('4')},
      {Char(' '), Char('m')},           // a default key bound to another action
      {Char('y'), std::nullopt},        // a moved action's old key gives nothing
      {Char('4'), std::nullopt},
      {Char('m'), std::nullopt},
      {Char('x'), Char('x')},           // untouched
      {Char('F'), Char('F')},           // a game key's letter is exact
      {Char('p'), Char('p')},           // the old pause key is a key like any other
      {Char(27), Char(27)},             // Escape
      {Extended(0x4B), Extended(0x4B)},  // an extended key, as the host passes it on
  };
  for (const Case& c : cases) {
    // The casts print the codes as numbers; bytes would be streamed as characters.
    EXPECT_EQ(Translate(bindings, c.pressed), c.given) << int{c.pressed.ascii} << "/" << int{c.pressed.scan};
  }
  EXPECT_EQ(HostAction(bindings, Char('k')), Action::kPause);  // either case
  EXPECT_EQ(HostAction(bindings, Char('K')), Action::kPause);
  EXPECT_EQ(HostAction(bindings, Char('p')), std::nullopt);
  // Crosshair and fullscreen were not rebound above, so their default keys still hold.
  EXPECT_EQ(HostAction(bindings, Extended(0x3C)), Action::kCrosshair);
  EXPECT_EQ(HostAction(bindings, Extended(0x85)), Action::kFullscreen);
  // Bound, but to a game action, so the host does not claim it.
  EXPECT_EQ(HostAction(bindings, Char('f')), std::nullopt);
}

TEST(KeyBindingsTest, EveryClashGoesBackToTheDefaults) {
  struct Case {
    const char* what;
    // Laid over the defaults; actions not listed keep their own keys, and can clash with those
    // that are.
    std::vector<std::pair<Action, Keystroke>> bound;
    // The order within a pair does not follow the order of binding: fire is bound before the map
    // in the second case, yet the map comes first.
    std::vector<std::pair<Action, Action>> clashes;
  };
  // In the first case the map still has its default 'm' when fire takes it, so both are reported.
  // The swap puts the same 'm' on fire but moves the map to ' ', and since clashes are looked for
  // only once both are bound, none is found.
  const Case cases[] = {
      {"fire on the map's key", {{Action::kFire, Char('m')}}, {{Action::kMap, Action::kFire}}},
      {"two on one new key", {{Action::kFire, Char('q')}, {Action::kMap, Char('q')}}, {{Action::kMap, Action::kFire}}},
      {"a host key's letter in the other case", {{Action::kMode1, Char('P')}}, {{Action::kMode1, Action::kPause}}},
      {"a game key's letter in the other case is another key", {{Action::kMode1, Char('M')}}, {}},
      {"a host key on a function key of another", {{Action::kPause, Extended(0x85)}},
       {{Action::kPause, Action::kFullscreen}}},
      {"a swap", {{Action::kFire, Char('m')}, {Action::kMap, Char(' ')}}, {}},
  };
  for (const Case& c : cases) {
    Bindings bindings;
    for (const auto& [action, key] : c.bound) bindings[action] = key;
    std::vector<std::pair<Action, Action>> found;
    for (const Clash& clash : ResolveClashes(bindings)) found.emplace_back(clash.first, clash.second);
    EXPECT_EQ(found, c.clashes) << c.what;
    // Bindings without a clash rightly differ from the defaults. In the clashing cases every
    // rebound action is part of the clash, so resetting those gives the full defaults again.
    if (!c.clashes.empty()) {
      EXPECT_EQ(bindings, Bindings()) << c.what;
    }
  }
}

}  // namespace
}  // namespace voxflight::keys
