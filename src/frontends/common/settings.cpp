// The settings table: each row's default, form, parser and formatter.
#include "frontends/common/settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <optional>

#include "app/program.h"
#include "frontends/common/whole_number.h"

namespace voxflight::settings {
namespace {

// The largest window side a setting may ask for.
constexpr int32_t kLargestWindowSide = 16384;

// For matching words whatever their case. The lambda takes an unsigned char because std::tolower
// is undefined for a negative char, which a byte above 0x7F can be.
std::string ToLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The shortest decimal that reads back as `value`, plain or with an exponent, whichever is
// shorter ("0.15", "10", "1e-50"). The page's C++ library has no floating-point to_chars.
std::string FormatReal(double value) {
  // Negative zero ends here too, so "-0" is not written.
  if (value == 0) return "0";
  std::array<char, 40> buffer{};
  int precision = 0;
  // Adds one significant digit a turn until the text reads back as the same double. Precision 16
  // gives 17 significant digits, enough for every double, so the last try needs no fallback.
  // Stopping at the first match also keeps trailing zeros out of `digits`.
  for (; precision < 17; ++precision) {
    std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, value);
    if (std::strtod(buffer.data(), nullptr) == value) break;
  }
  // buffer: [-]D[.DDD]e(+|-)XX
  const std::string_view text(buffer.data());
  const bool negative = text.front() == '-';
  const size_t e = text.find('e');
  std::string digits;
  // Keeps the digits alone: 12.5 is printed as "1.25e+01", which gives digits "125" and exponent
  // 1.
  for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(text.data() + e + 1);
  const int n = static_cast<int>(digits.size());
  std::string fixed;
  if (exponent >= 0) {
    // The point belongs after exponent + 1 digits. Digits "125" with exponent 1 become "12.5";
    // digits "1" with exponent 1 are one short, so a zero is added and the result is "10".
    fixed = n <= exponent + 1 ? digits + std::string(static_cast<size_t>(exponent + 1 - n), '0')
                              : digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                                    digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    // 0.15 has digits "15" and exponent -1, so no zero follows the point; 0.05 has exponent -2 and
    // gets one.
    fixed.assign("0.");
    fixed.append(static_cast<size_t>(-exponent - 1), '0');
    fixed.append(digits);
  }
  std::string scientific = digits.substr(0, 1);
  if (n > 1) {
    scientific.push_back('.');
    scientific.append(digits, 1);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific.append(exponent < 0 ? "e-" : "e+");
  if (magnitude < 10) scientific.push_back('0');
  scientific.append(std::to_string(magnitude));
  std::string out(negative ? "-" : "");
  // A tie goes to the plain form. 100 stays "100", shorter than "1e+02", while 100000 comes out as
  // "1e+05", one character shorter than its plain form.
  out.append(fixed.size() <= scientific.size() ? fixed : scientific);
  return out;
}

// A whole number in lowest..highest (the one reader of every host), or why not.
bool ReadWhole(std::string_view text, int64_t lowest, int64_t highest, const std::string& form, int64_t& value,
               std::string& why) {
  switch (ReadWholeNumber(text, lowest, highest, value)) {
    case WholeNumberRead::kInRange: return true;
    case WholeNumberRead::kOutOfRange: why = "out of range " + form; return false;
    case WholeNumberRead::kNotANumber: break;
  }
  // ParseAutoOrWhole compares `why` with this exact text, so the two must change together.
  why = "not a whole number";
  return false;
}

// A real number in plain or exponent notation ([-]DIGITS[.DIGITS][e[+|-]DIGITS]); no "inf",
// "nan", hexadecimal or blanks. A number too small to be told from zero reads as zero; one too
// large is no number.
bool ReadReal(std::string_view text, double& value) {
  size_t i = 0;
  // Moves `i` past a run of digits and returns its length, so that zero tells of a missing number.
  const auto digits = [&text, &i] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "-" and
  // "." do not.
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // strtod stops quietly at the first character it cannot use, so the whole text has to be matched
  // here: "1.5x" leaves `i` at 3 of 4 and is refused.
  if (i != text.size()) return false;
  // strtod needs a terminating zero, which a string_view need not have.
  const std::string copy(text);
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  // Overflow gives an infinity, which isfinite refuses. Underflow may set ERANGE too, but its
  // result is zero or tiny, so the magnitude test lets it through.
  return std::isfinite(value) && !(errno == ERANGE && value != 0 && std::fabs(value) > 1);
}

// The field is a template argument, so each instance is a plain function whose address fits the
// row's `parse` pointer; a lambda capturing the field would not. The other parsers and formatters
// follow the same pattern.
template <auto Field>
bool ParseReal(const SettingRow& row, std::string_view text, Settings& settings, std::string& why) {
  double value = 0;
  if (!ReadReal(text, value)) {
    why = "not a number";
    return false;
  }
  // Both ends are allowed. The field is written only after this test, which keeps the table's rule
  // that a bad value changes nothing.
  if (value < row.lowest || value > row.highest) {
    why = "out of range " + row.value_form;
    return false;
  }
  settings.*Field = value;
  return true;
}

// A real setting's value as the documents write it: with a decimal point ("1.0", "0.15").
template <auto Field>
std::string FormatRealField(const Settings& settings) {
  std::string text = FormatReal(settings.*Field);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// IntegerRow takes its bounds as int32_t, so they pass through the row's doubles exactly, and a
// value within them fits the final cast.
template <auto Field>
bool ParseInteger(const SettingRow& row, std::string_view text, Settings& settings, std::string& why) {
  int64_t value = 0;
  if (!ReadWhole(text, static_cast<int64_t>(row.lowest), static_cast<int64_t>(row.highest), row.value_form, value, why)) {
    return false;
  }
  settings.*Field = static_cast<int32_t>(value);
  return true;
}

template <auto Field>
std::string FormatIntegerField(const Settings& settings) {
  return std::to_string(settings.*Field);
}

// Several words are accepted in either case, but FormatBoolField writes back "true" or "false", so
// "ON" returns as "true".
template <auto Field>
bool ParseBool(const SettingRow&, std::string_view text, Settings& settings, std::string& why) {
  const std::string word = ToLower(text);
  for (const char* yes : {"true", "yes", "on", "1"}) {
    if (word == yes) {
      settings.*Field = true;
      return true;
    }
  }
  for (const char* no : {"false", "no", "off", "0"}) {
    if (word == no) {
      settings.*Field = false;
      return true;
    }
  }
  why = "not true or false";
  return false;
}

template <auto Field>
std::string FormatBoolField(const Settings& settings) {
  return settings.*Field ? "true" : "false";
}

// One word of a choice setting and the enum value it stands for. Names must be in lower case:
// ParseChoice lowers the text before comparing, so a name with a capital could not match.
template <typename Enum>
struct Choice {
  const char* name;
  Enum value;
};

// The arrays are handed to the choice templates as reference arguments, which requires static
// storage. Their order is the order of the words in the help form and in the message for a bad
// word.
constexpr std::array<Choice<CornerShown>, 3> kCornerChoices{{{CornerShownName(CornerShown::kOn), CornerShown::kOn},
                                                              {CornerShownName(CornerShown::kOff), CornerShown::kOff},
                                                              {CornerShownName(CornerShown::kFullscreen),
                                                               CornerShown::kFullscreen}}};
constexpr std::array<Choice<Scaling>, 2> kScalingChoices{{{"smooth", Scaling::kSmooth}, {"whole", Scaling::kWhole}}};
constexpr std::array<Choice<ScreenshotOf>, 2> kScreenshotChoices{
    {{"picture", ScreenshotOf::kPicture}, {"frame", ScreenshotOf::kFrame}}};
constexpr std::array<Choice<ButtonLayout>, 2> kButtonLayoutChoices{
    {{"triggers", ButtonLayout::kTriggers}, {"shoulders", ButtonLayout::kShoulders}}};

template <auto Field, const auto& Choices>
bool ParseChoice(const SettingRow&, std::string_view text, Settings& settings, std::string& why) {
  const std::string word = ToLower(text);
  for (const auto& choice : Choices) {
    if (word == choice.name) {
      settings.*Field = choice.value;
      return true;
    }
  }
  // For kScalingChoices the reason reads "not one of smooth whole".
  why = "not one of";
  for (const auto& choice : Choices) why += std::string(" ") + choice.name;
  return false;
}

// A new enum value needs an entry in its array of choices; without one, this falls through to the
// empty text.
template <auto Field, const auto& Choices>
std::string FormatChoice(const Settings& settings) {
  for (const auto& choice : Choices) {
    if (settings.*Field == choice.value) return choice.name;
  }
  return "";
}

// Joins the names with bars, so kScalingChoices gives "smooth|whole".
template <const auto& Choices>
std::string ChoiceForm() {
  std::string form;
  for (const auto& choice : Choices) {
    if (!form.empty()) form.push_back('|');
    form.append(choice.name);
  }
  return form;
}

// Takes "auto" or two sides split at the first x of either case. Both sides are read into locals
// before anything is stored, so a bad height cannot leave a new width behind.
bool ParseWindowSize(const SettingRow&, std::string_view text, Settings& settings, std::string& why) {
  if (ToLower(text) == "auto") {
    settings.window_size.reset();
    return true;
  }
  const size_t x = text.find_first_of("xX");
  int64_t width = 0;
  int64_t height = 0;
  const auto side = [](std::string_view part, int64_t& value) { return ReadWholeNumber(part, 1, kLargestWindowSide, value); };
  // Without an x, `x` is npos and x + 1 wraps to 0, so both substrings would be the whole text and
  // "800" would pass as 800x800. The npos test rules that out.
  const WholeNumberRead w = x == std::string_view::npos ? WholeNumberRead::kNotANumber : side(text.substr(0, x), width);
  const WholeNumberRead h = x == std::string_view::npos ? WholeNumberRead::kNotANumber : side(text.substr(x + 1), height);
  // A side that is no number is reported ahead of one out of range, so "20000xtall" is told about
  // the form and not about the limit.
  if (w == WholeNumberRead::kNotANumber || h == WholeNumberRead::kNotANumber) {
    why = "not auto or WIDTHxHEIGHT";
    return false;
  }
  if (w != WholeNumberRead::kInRange || h != WholeNumberRead::kInRange) {
    why = "not a size with each side 1.." + std::to_string(kLargestWindowSide);
    return false;
  }
  settings.window_size = WindowSize{static_cast<int>(width), static_cast<int>(height)};
  return true;
}

std::string FormatWindowSize(const Settings& settings) {
  if (!settings.window_size) return "auto";
  return std::to_string(settings.window_size->width) + "x" + std::to_string(settings.window_size->height);
}

// "auto" (none), or a whole number in the row's range.
template <auto Field>
bool ParseAutoOrWhole(const SettingRow& row, std::string_view text, Settings& settings, std::string& why) {
  if (ToLower(text) == "auto") {
    (settings.*Field).reset();
    return true;
  }
  int64_t value = 0;
  // The row's value_form begins with "auto|", which would read oddly in a range message, so the
  // numbers are spelled out again: a highest of 9 gives "out of range 1..9".
  const std::string range = "1.." + std::to_string(static_cast<int64_t>(row.highest));
  if (!ReadWhole(text, static_cast<int64_t>(row.lowest), static_cast<int64_t>(row.highest), range, value, why)) {
    if (why == "not a whole number") why = "not auto or a whole number";
    return false;
  }
  settings.*Field = static_cast<int32_t>(value);
  return true;
}

template <auto Field>
std::string FormatAutoOrWhole(const Settings& settings) {
  const auto& value = settings.*Field;
  return value ? std::to_string(*value) : "auto";
}

// The lowest value is 1, so "0" is refused and not taken for auto. The kind is kOther because the
// value may be a word or a number.
template <auto Field>
SettingRow AutoOrWholeRow(const char* name, bool on_page, int32_t highest, const char* help) {
  return {name,    "auto", "auto|1.." + std::to_string(highest), help, Kind::kOther, on_page, 1, static_cast<double>(highest),
          ParseAutoOrWhole<Field>, FormatAutoOrWhole<Field>};
}

// Empty is the clock's seed, so that the file can say so with "seed =".
bool ParseSeed(const SettingRow& row, std::string_view text, Settings& settings, std::string& why) {
  // No seed differs from seed 0: empty text clears the optional, while "0" stores a zero.
  if (text.empty()) {
    settings.seed.reset();
    return true;
  }
  int64_t value = 0;
  if (!ReadWhole(text, 0, static_cast<int64_t>(row.highest), row.value_form, value, why)) return false;
  settings.seed = static_cast<uint32_t>(value);
  return true;
}

// An unset seed becomes empty text, which ParseSeed reads back as unset.
std::string FormatSeed(const Settings& settings) { return settings.seed ? std::to_string(*settings.seed) : ""; }

// The form uses FormatReal and not FormatRealField, so whole bounds carry no ".0": 0.1 and 10 give
// "0.1..10".
template <auto Field>
SettingRow RealRow(const char* name, const char* default_value, double lowest, double highest, const char* help) {
  return {name,  default_value, FormatReal(lowest) + ".." + FormatReal(highest), help, Kind::kReal, true, lowest,
          highest, ParseReal<Field>, FormatRealField<Field>};
}

template <auto Field>
SettingRow IntegerRow(const char* name, const char* default_value, int32_t lowest, int32_t highest, const char* help) {
  return {name,    default_value, std::to_string(lowest) + ".." + std::to_string(highest), help, Kind::kWhole, true,
          static_cast<double>(lowest), static_cast<double>(highest), ParseInteger<Field>,                                     FormatIntegerField<Field>};
}

// ParseBool ignores its row, so both bounds are simply 0; ChoiceRow does the same.
template <auto Field>
SettingRow BoolRow(const char* name, const char* default_value, bool on_page, const char* help) {
  return {name, default_value, "true|false", help, Kind::kBool, on_page, 0, 0, ParseBool<Field>, FormatBoolField<Field>};
}

template <auto Field, const auto& Choices>
SettingRow ChoiceRow(const char* name, const char* default_value, bool on_page, const char* help) {
  return {name,          default_value, ChoiceForm<Choices>(), help, Kind::kWord, on_page, 0, 0,
          ParseChoice<Field, Choices>, FormatChoice<Field, Choices>};
}

// The key-ACTION rows: their names and default key names live as long as the table.
struct KeyRowTexts {
  std::array<std::string, keys::kActionCount> names;
  std::array<std::string, keys::kActionCount> defaults;
  std::array<std::string, keys::kActionCount> helps;
};

// The rows keep bare char pointers into these strings, so they are built once in a static and must
// not be changed or moved afterwards, or the names, defaults and helps in the table would dangle.
const KeyRowTexts& KeyTexts() {
  static const KeyRowTexts texts = [] {
    KeyRowTexts out;
    for (const keys::ActionRow& action : keys::ActionRows()) {
      // Placed by the action's number, not by its position in ActionRows, because KeyRow and the
      // bindings look texts and keys up by that number.
      const auto i = static_cast<size_t>(action.action);
      out.names[i] = std::string("key-") + action.name;
      out.defaults[i] = keys::KeyName(action.initial);
      out.helps[i] = std::string("the key for: ") + action.help;
    }
    return out;
  }();
  return texts;
}

// Stores the key without looking at the other bindings, so two actions can share one until
// ResolveKeyClashes is run on the settings.
template <size_t I>
bool ParseKey(const SettingRow&, std::string_view text, Settings& settings, std::string& why) {
  const std::optional<keys::Keystroke> key = keys::KeyFromName(text);
  if (!key) {
    why = std::string("not a key name (") + keys::KeyNameForm() + ")";
    return false;
  }
  settings.keys.keys[I] = *key;
  return true;
}

template <size_t I>
std::string FormatKey(const Settings& settings) {
  return keys::KeyName(settings.keys.keys[I]);
}

// `I` is at once the action's number, the index into KeyTexts and the place in the bindings, so
// the three must stay aligned.
template <size_t I>
SettingRow KeyRow() {
  const KeyRowTexts& texts = KeyTexts();
  // The page has no key of its own for screenshots: F12 is the browser's there.
  const bool on_page = static_cast<keys::Action>(I) != keys::Action::kScreenshot;
  return {texts.names[I].c_str(), texts.defaults[I].c_str(), "KEY", texts.helps[I].c_str(), Kind::kKey, on_page,
          0, 0, ParseKey<I>, FormatKey<I>};
}

// A comma fold runs from left to right, so the key rows are added in the order of their action
// numbers with nothing between them. KeyRowAction depends on this.
template <size_t... I>
void AddKeyRows(std::vector<SettingRow>& rows, std::index_sequence<I...>) {
  (rows.push_back(KeyRow<I>()), ...);
}

// Nothing in here may create a Settings: its constructor asks SettingRows for the table, and
// entering a static's initialisation again while it is running is undefined.
std::vector<SettingRow> MakeTable() {
  std::vector<SettingRow> rows = {
      RealRow<&Settings::mouse_sensitivity>("mouse-sensitivity", "1.0", 0.1, 10, "factor on the pointer's motion"),
      BoolRow<&Settings::invert>("invert", "false", true, "forward and back swapped, for the mouse and the stick"),
      BoolRow<&Settings::fullscreen>("fullscreen", "false", false, "start in full screen"),
      ChoiceRow<&Settings::scaling, kScalingChoices>(
          "scaling", "smooth", false,
          "smooth: the largest 4:3 picture; whole: whole multiples of the pixels, wider bars"),
      {"window-size", "auto", "auto|WIDTHxHEIGHT", "the window's size at start (auto: from the display); reduced to fit the display's "
       "usable area, raised to at least 320x200",
       Kind::kOther,
       false, 1, kLargestWindowSide, ParseWindowSize, FormatWindowSize},
      RealRow<&Settings::deadzone>("deadzone", "0.15", 0, 0.9,
                                   "share of the gamepad stick's travel that counts as centred"),
      ChoiceRow<&Settings::button_layout, kButtonLayoutChoices>("button-layout", "triggers", true,
                                                                "the gamepad buttons that move the horizon"),
      {"seed", "", "0.." + std::to_string(kLargestSeed), "the world's seed (empty: from the clock)", Kind::kOther,
       false, 0, static_cast<double>(kLargestSeed), ParseSeed, FormatSeed},
      BoolRow<&Settings::pause_on_focus_loss>("pause-on-focus-loss", "true", true,
                                              "pause when another window takes the keyboard"),
      BoolRow<&Settings::crosshair>("crosshair", "true", true, "a crosshair over the centre of the picture"),
      BoolRow<&Settings::beams>("beams", "true", true, "a shot's beams drawn over the picture for a moment, a hit flashing"),
      ChoiceRow<&Settings::overlay, kCornerChoices>(
          "overlay", "fullscreen", true, "pause, messages and hits in the picture's corner: on, off, or in full screen only"),
      IntegerRow<&Settings::start_mode>("start-mode", "1", 1, 8, "the view mode at start (its key pressed first)"),
      IntegerRow<&Settings::volume>("volume", "70", 0, 100, "the sound's loudness"),
      BoolRow<&Settings::sound>("sound", "true", true, "sound effects and the wind (the mute key silences them for the run)"),
      AutoOrWholeRow<&Settings::render_scale>(
          "render-scale", true, kLargestRenderScale,
          "the picture drawn at N times 320x200; 1: the exact frame; auto: the largest the picture's area shows "
          "whole, lowered while frames would be late"),
      AutoOrWholeRow<&Settings::threads>("threads", false, PictureWorkers::kMostThreads,
                                         "threads that draw the picture (auto: the cores there are, at most 4)"),
      ChoiceRow<&Settings::screenshot, kScreenshotChoices>(
          "screenshot", "picture", false, "what the screenshot key saves: the picture as shown, or the exact frame"),
      BoolRow<&Settings::corner_scale>("corner-scale", "false", true,
                                       "the picture's render scale in the picture's corner"),
  };
  // Covers the numbers 0 to kActionCount - 1, so a new action gets its setting without a row
  // written by hand above.
  AddKeyRows(rows, std::make_index_sequence<keys::kActionCount>());
  return rows;
}

}  // namespace

// Runs each row's default through the row's own parser. The plain fields have no initialisers, so
// a new field needs a row, and that row's default must be one its parser accepts.
Settings::Settings() {
  for (const SettingRow& row : SettingRows()) {
    std::string why;
    row.Parse(row.default_value, *this, why);
  }
}

// Built on first use and constant from then on, so the row pointers that FindSetting returns stay
// valid. Being a local static, it is also ready for a Settings constructed during static
// initialisation.
const std::vector<SettingRow>& SettingRows() {
  static const std::vector<SettingRow> table = MakeTable();
  return table;
}

// Compares exactly, case included, and returns the first match, so a repeated name would hide the
// later row.
const SettingRow* FindSetting(std::string_view name) {
  for (const SettingRow& row : SettingRows()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Without the unsigned copy, a byte from 0x80 up could count as negative and be escaped as a
    // control byte. As it is, such bytes pass unchanged, which keeps UTF-8 text readable, while a
    // line feed becomes \x0A.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
      out += escape.data();
    } else {
      out += c;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(Escaped(text));
  out.push_back('"');
  return out;
}

// Finds the action by distance from the first key row: the third key row is 2 away, so it is
// action 2. `row` must therefore be an element of the SettingRows table and not a copy, since the
// subtraction has meaning only within one array.
std::optional<keys::Action> KeyRowAction(const SettingRow& row) {
  const SettingRow* first = FindSetting(KeyTexts().names[0]);
  if (row.kind != Kind::kKey || first == nullptr) return std::nullopt;
  return static_cast<keys::Action>(&row - first);
}

// Meant to run once the keys have been set, since ParseKey lets clashes through. It changes
// `settings.keys` and returns one entry for each clash, for the caller to show.
std::vector<KeyClash> ResolveKeyClashes(Settings& settings, const std::array<int, keys::kActionCount>& order) {
  std::vector<KeyClash> lines;
  const KeyRowTexts& texts = KeyTexts();
  for (const keys::Clash& clash : keys::ResolveClashes(settings.keys)) {
    auto a = static_cast<size_t>(clash.first);
    auto b = static_cast<size_t>(clash.second);
    // Puts the action set later into `a`, which the line names first. If the first has order 3 and
    // the second 7, they are swapped; equal numbers, as with the default of all zeros, keep the
    // clash's own order.
    if (order[b] > order[a]) std::swap(a, b);
    lines.push_back({static_cast<keys::Action>(a), static_cast<keys::Action>(b),
                     texts.names[a] + ": " + Quoted(keys::KeyName(clash.key)) + " is " + texts.names[b] +
                         "'s key too; both keep their defaults, " + texts.defaults[a] + " and " + texts.defaults[b]});
  }
  return lines;
}

// Only what the caller passed in is escaped for the message; the row's own name comes from the
// table and is written as it is.
std::string SetValue(std::string_view name, std::string_view text, Settings& settings) {
  const SettingRow* row = FindSetting(name);
  if (row == nullptr) return Escaped(name) + ": no such setting; ignored";
  std::string why;
  if (row->Parse(text, settings, why)) return "";
  // A failed Parse has left the field alone, so this is the value from before: with `volume` at
  // 70, "101" gives volume: "101" is out of range 0..100; keeping 70. Empty text is taken to mean
  // an unset seed, so another setting that formats as empty would need its own wording here.
  const std::string kept = row->Format(settings);
  return std::string(row->name) + ": " + Quoted(text) + " is " + why + "; keeping " +
         (kept.empty() ? "the clock's seed" : kept);
}

}  // namespace voxflight::settings
