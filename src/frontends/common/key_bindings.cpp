// The action table, key names, clashes and the translation of a pressed key.
#include "frontends/common/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "app/program.h"

namespace voxflight::keys {
namespace {

// A keystroke carries either a character with scan code 0 or, for an extended key, a scan code
// with character 0; the comparisons below rely on that split.
constexpr Keystroke Char(char c) { return {static_cast<uint8_t>(c), 0}; }
constexpr Keystroke Extended(uint8_t scan_code) { return {0, scan_code}; }

// Each row must stand at its action's own value: RowOf indexes the table by action, and
// ResolveClashes uses one index for both a row and its binding. The initial keys must also differ
// from one another, or ResolveClashes would never finish.
const std::array<ActionRow, kActionCount> kRows = {{
    {Action::kMode1, "mode-1", "view mode 1 (every second column)", Char(kViewModeKeys[0]), Char(kViewModeKeys[0])},
    {Action::kMode2, "mode-2", "view mode 2 (full resolution)", Char(kViewModeKeys[1]), Char(kViewModeKeys[1])},
    {Action::kMode3, "mode-3", "view mode 3", Char(kViewModeKeys[2]), Char(kViewModeKeys[2])},
    {Action::kMode4, "mode-4", "view mode 4", Char(kViewModeKeys[3]), Char(kViewModeKeys[3])},
    {Action::kMode5, "mode-5", "view mode 5", Char(kViewModeKeys[4]), Char(kViewModeKeys[4])},
    {Action::kMode6, "mode-6", "view mode 6", Char(kViewModeKeys[5]), Char(kViewModeKeys[5])},
    {Action::kMode7, "mode-7", "view mode 7", Char(kViewModeKeys[6]), Char(kViewModeKeys[6])},
    {Action::kMode8, "mode-8", "view mode 8", Char(kViewModeKeys[7]), Char(kViewModeKeys[7])},
    {Action::kMap, "map", "tactical map on / off", Char('m'), Char('m')},
    {Action::kFire, "fire", "fire at the centre of the screen", Char(' '), Char(' ')},
    {Action::kHorizonUp, "horizon-up", "horizon up (look down), as the left button", Char('+'), Char('+')},
    {Action::kHorizonDown, "horizon-down", "horizon down, as the right button", Char('-'), Char('-')},
    {Action::kTurnLeft, "turn-left", "turn left by 6 degrees (the left arrow too)", Char('4'), Char('4')},
    {Action::kTurnRight, "turn-right", "turn right by 6 degrees (the right arrow too)", Char('6'), Char('6')},
    {Action::kStepForward, "step-forward", "step forward (the up arrow too)", Char('8'), Char('8')},
    {Action::kStepBack, "step-back", "step back (the down arrow too)", Char('2'), Char('2')},
    {Action::kPause, "pause", "pause / resume", {}, Char('p')},
    {Action::kCrosshair, "crosshair", "crosshair on / off", {}, Extended(scan::kF1 + 1)},
    {Action::kScreenshot, "screenshot", "save a screenshot of the frame", {}, Extended(scan::kF12)},
    {Action::kFullscreen, "fullscreen", "window / full screen (Alt+Enter too)", {}, Extended(scan::kF11)},
    {Action::kMute, "mute", "sound muted / on for this run", {}, Extended(scan::kF1 + 8)},
}};

struct NamedScan {
  std::string_view name;
  uint8_t scan;
};
constexpr std::array<NamedScan, 18> kNamedScans = {{
    {"home", scan::kHome},        {"end", scan::kEnd},          {"pageup", scan::kPageUp},
    {"pagedown", scan::kPageDown}, {"insert", scan::kInsert},    {"delete", scan::kDelete},
    {"f1", scan::kF1},            {"f2", scan::kF1 + 1},        {"f3", scan::kF1 + 2},
    {"f4", scan::kF1 + 3},        {"f5", scan::kF1 + 4},        {"f6", scan::kF1 + 5},
    {"f7", scan::kF1 + 6},        {"f8", scan::kF1 + 7},        {"f9", scan::kF1 + 8},
    {"f10", scan::kF1 + 9},       {"f11", scan::kF11},          {"f12", scan::kF12},
}};

struct NamedChar {
  std::string_view name;
  uint8_t ascii;
};
constexpr std::array<NamedChar, 4> kNamedChars = {{{"space", ' '}, {"enter", 13}, {"tab", 9}, {"backspace", 8}}};

// Taking a uint8_t keeps the argument within the range std::tolower accepts; a negative char would
// be undefined.
uint8_t Lower(uint8_t c) { return static_cast<uint8_t>(std::tolower(c)); }

// The same key for a host action: letters in either case.
bool SameKey(Keystroke a, Keystroke b, bool either_case) {
  if (a == b) return true;
  // Without the scan tests any two extended keys would match, as both have character 0.
  return either_case && a.scan == 0 && b.scan == 0 && Lower(a.ascii) == Lower(b.ascii);
}

}  // namespace

const std::array<ActionRow, kActionCount>& ActionRows() { return kRows; }

const ActionRow& RowOf(Action action) { return kRows[static_cast<size_t>(action)]; }

std::optional<Keystroke> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<uint8_t>(name[0]);
    // A single character keeps its case, since x and X select different view modes. A bare space
    // is refused; it has to be written as "space".
    if (IsGameCharacter(c) && c != ' ') return Char(static_cast<char>(c));
    return std::nullopt;
  }
  // Longer names are accepted in any case, so "PageUp" finds "pageup".
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const NamedChar& named : kNamedChars) {
    if (named.name == lower) return Keystroke{named.ascii, 0};
  }
  for (const NamedScan& named : kNamedScans) {
    if (named.name == lower) return Extended(named.scan);
  }
  return std::nullopt;
}

std::string KeyName(Keystroke key) {
  // Looked up before the plain characters, so that the space bar comes out as "space" and not as a
  // blank. A key with no name gives an empty string.
  for (const NamedChar& named : kNamedChars) {
    if (key == Keystroke{named.ascii, 0}) return std::string(named.name);
  }
  for (const NamedScan& named : kNamedScans) {
    if (key == Extended(named.scan)) return std::string(named.name);
  }
  return key.scan == 0 && IsGameCharacter(key.ascii) ? std::string(1, static_cast<char>(key.ascii)) : std::string();
}

std::string KeyLabel(Action action, Keystroke key) {
  std::string label = KeyName(key);
  // A game action's single letter is left alone because its case matters: mode 1 shows "x", while
  // pause shows "P" and a named key "F2".
  if (!label.empty() && (label.size() > 1 || RowOf(action).host())) {
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  }
  return label;
}

const char* KeyNameForm() { return "a character, space, enter, tab, backspace, home, end, pageup, pagedown, insert, delete or f1..f12"; }

Bindings::Bindings() {
  for (const ActionRow& row : kRows) keys[static_cast<size_t>(row.action)] = row.initial;
}

std::vector<Clash> ResolveClashes(Bindings& bindings) {
  std::vector<Clash> clashes;
  // Putting a key back can create a clash with a pair already passed, so the passes repeat until
  // one finds none. With map on 4 and fire on m, map clashes with turn-left and returns to m; the
  // next pass finds it against fire, which returns to space. It ends because initial keys don't
  // clash with each other, so each clash puts at least one moved key back for good.
  for (bool again = true; again;) {
    again = false;
    for (size_t a = 0; a < kActionCount; ++a) {
      for (size_t b = a + 1; b < kActionCount; ++b) {
        // Matches how HostAction compares: with pause on p, a game action on P could never be
        // reached, so that counts as a clash too.
        const bool either_case = kRows[a].host() || kRows[b].host();
        if (!SameKey(bindings.keys[a], bindings.keys[b], either_case)) continue;
        // Recorded before the reset, while the binding still holds the shared key.
        clashes.push_back({kRows[a].action, kRows[b].action, bindings.keys[a]});
        bindings.keys[a] = kRows[a].initial;
        bindings.keys[b] = kRows[b].initial;
        again = true;
      }
    }
  }
  return clashes;
}

std::optional<Keystroke> Translate(const Bindings& bindings, Keystroke pressed) {
  // All bindings are tried before any initial key is ruled out, since a key given up by one action
  // may now serve another. With map on n and fire on m, m fires, and space, which no action holds
  // any more, gives nothing.
  for (const ActionRow& row : kRows) {
    if (!row.host() && bindings[row.action] == pressed) return row.game;
  }
  for (const ActionRow& row : kRows) {
    if (!row.host() && row.initial == pressed) return std::nullopt;  // its action was moved
  }
  // Keys that are no game action's initial or bound key reach the game unchanged.
  return pressed;
}

std::optional<Action> HostAction(const Bindings& bindings, Keystroke pressed) {
  for (const ActionRow& row : kRows) {
    if (row.host() && SameKey(bindings[row.action], pressed, true)) return row.action;
  }
  return std::nullopt;
}

Press BrowserPress(const Bindings& bindings, std::string_view name, bool reading_line, bool alt_enter,
                   bool screenshot_key) {
  // Comes before the bindings, so Alt+Enter switches full screen whatever Enter is bound to.
  if (alt_enter) return {Press::Kind::kHost, Action::kFullscreen, {}};
  std::optional<Keystroke> pressed;
  if (name.size() == 1) {
    if (IsGameCharacter(static_cast<uint8_t>(name[0]))) pressed = Keystroke{static_cast<uint8_t>(name[0]), 0};
  } else {
    pressed = KeystrokeOf(BrowserKey(name), false);
  }
  if (!pressed) return {};
  // While the game reads a line, character keys belong to the text and pause is held off whatever
  // its key; other host actions on extended keys, such as F11, still work. A screenshot key the
  // caller has not enabled falls through to the game's handling.
  if (const std::optional<Action> host = HostAction(bindings, *pressed);
      host && (screenshot_key || *host != Action::kScreenshot) &&
      !(reading_line && (*host == Action::kPause || pressed->scan == 0))) {
    return {Press::Kind::kHost, *host, {}};
  }
  // Typed text skips Translate, or moved bindings would change or swallow letters of the line.
  if (reading_line) return {Press::Kind::kGame, Action::kPause, *pressed};
  // Arrows turn into their digits without going through Translate, so the left arrow still turns
  // left after turn-left has been moved away from 4.
  if (const uint8_t digit = pressed->scan != 0 ? ArrowDigit(pressed->scan) : 0; digit != 0) {
    return {Press::Kind::kGame, Action::kPause, Keystroke{digit, 0}};
  }
  const std::optional<Keystroke> given = Translate(bindings, *pressed);
  if (!given) return {};
  return {Press::Kind::kGame, Action::kPause, *given};
}

}  // namespace voxflight::keys
