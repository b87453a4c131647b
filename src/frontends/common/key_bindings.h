// Which key a player presses for each of the game's actions and each of the host's: one table of
// actions, each with the keystroke the game reads for it and the key that gives it by default,
// and a player's bindings over it. The host translates the key pressed into the game's own
// keystroke, so the game and its recordings see exactly what the default keys give.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/keys.h"

namespace voxflight::keys {

enum class Action : uint8_t {
  kMode1,
  kMode2,
  kMode3,
  kMode4,
  kMode5,
  kMode6,
  kMode7,
  kMode8,
  kMap,
  kFire,
  kHorizonUp,
  kHorizonDown,
  kTurnLeft,
  kTurnRight,
  kStepForward,
  kStepBack,
  // The host's own keys, which the game never sees.
  kPause,
  kCrosshair,
  kScreenshot,
  kFullscreen,
  kMute,
};
// The actions there are: kMute stays the last.
inline constexpr size_t kActionCount = static_cast<size_t>(Action::kMute) + 1;

struct ActionRow {
  Action action;
  const char* name;  // the setting is key-NAME
  const char* help;
  Keystroke game;     // what the game reads for it; none (0, 0) for a host action
  Keystroke initial;  // the key that gives it by default
  bool host() const { return game == Keystroke{}; }
};

const std::array<ActionRow, kActionCount>& ActionRows();
const ActionRow& RowOf(Action action);

// The keystroke the game reads for a game action (the gamepad presses these too).
inline uint8_t GameCharacter(Action action) { return RowOf(action).game.ascii; }

// A key by its name in the settings: a printable character other than a blank ("x", "X", "+"),
// or one of space, enter, tab, backspace, home, end, pageup, pagedown, insert, delete, f1..f12
// (any case). Escape and the arrows are no names: Escape ends the game and the arrows always
// turn and step. None for anything else.
std::optional<Keystroke> KeyFromName(std::string_view name);
// The name KeyFromName reads back.
std::string KeyName(Keystroke key);
// How a help text names the key bound to `action`, as its keycap shows it: a named key with a
// capital first letter ("Space", "F5"); a character as typed for a game action (the game tells
// "x" from "X"), a letter in capitals for a host action (host keys count in either case).
std::string KeyLabel(Action action, Keystroke key);
// The form of a key name, for help texts.
const char* KeyNameForm();

struct Bindings {
  Bindings();
  std::array<Keystroke, kActionCount> keys;
  Keystroke& operator[](Action action) { return keys[static_cast<size_t>(action)]; }
  const Keystroke& operator[](Action action) const { return keys[static_cast<size_t>(action)]; }
  friend bool operator==(const Bindings&, const Bindings&) = default;
};

// Two actions that would share a key: a host key's letter counts in either case, as it is
// pressed with or without Shift.
struct Clash {
  Action first;
  Action second;
  Keystroke key;  // the key both had
};
// Every clash in `bindings`, the first and second in table order. Both actions of a clash go back
// to their default keys, and again until none is left; the clashes found on the way are returned.
std::vector<Clash> ResolveClashes(Bindings& bindings);

// While the game flies: what the game is given for the key `pressed` (a character or an extended
// key, as the host would pass it on). A key bound to a game action gives that action's keystroke;
// a default key whose action was bound elsewhere gives nothing; any other key is passed on as it
// is. Host keys are looked up with HostAction first.
std::optional<Keystroke> Translate(const Bindings& bindings, Keystroke pressed);

// The host action whose key `pressed` is (letters in either case), if any.
std::optional<Action> HostAction(const Bindings& bindings, Keystroke pressed);

// A key pressed in a browser (KeyboardEvent.key `name`, without a modifier that makes it a
// shortcut; `alt_enter`: Enter with Alt alone): a host action, a keystroke for the game, or
// nothing. While the game reads a line (`reading_line`) every key is typed as it is, except the
// host keys that are no character (pause excepted); while it flies the arrows type their digits
// and the rest goes through the bindings. `screenshot_key`: the host takes its screenshot key
// (the page leaves F12 to the browser).
struct Press {
  enum class Kind : uint8_t { kNone, kHost, kGame };
  Kind kind = Kind::kNone;
  Action host = Action::kPause;
  Keystroke keystroke;
};
Press BrowserPress(const Bindings& bindings, std::string_view name, bool reading_line, bool alt_enter,
                   bool screenshot_key);

}  // namespace voxflight::keys
