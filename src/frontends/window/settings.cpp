// The settings table, the INI file's reading (inih) and its writing.
#include "frontends/window/settings.h"

#include <ini.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/program.h"
#include "frontends/common/output_file.h"
#include "frontends/common/whole_number.h"

namespace voxflight::window {
namespace {

// The largest window side a setting may ask for.
constexpr int32_t kLargestWindowSide = 16384;

std::string ToLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string FormatReal(float value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A whole decimal number and nothing else; false for anything else, including overflow.
bool ReadInteger(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A real number in plain or exponent notation; no "inf" or "nan".
bool ReadReal(std::string_view text, float& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Real bounds are given in thousandths: a real template parameter needs a newer compiler than
// some we build with.
template <int32_t Thousandths>
constexpr float kThousandths = static_cast<float>(Thousandths) / 1000.0F;

template <auto Field, int32_t LowestThousandths, int32_t HighestThousandths>
bool ParseReal(std::string_view text, Settings& settings, std::string& why) {
  constexpr float Lowest = kThousandths<LowestThousandths>;
  constexpr float Highest = kThousandths<HighestThousandths>;
  float value = 0;
  if (!ReadReal(text, value)) {
    why = "not a number";
    return false;
  }
  if (value < Lowest || value > Highest) {
    why = "out of range " + FormatReal(Lowest) + ".." + FormatReal(Highest);
    return false;
  }
  settings.*Field = value;
  return true;
}

template <auto Field>
std::string FormatRealField(const Settings& settings) {
  return FormatReal(settings.*Field);
}

template <auto Field, int32_t Lowest, int32_t Highest>
bool ParseInteger(std::string_view text, Settings& settings, std::string& why) {
  int64_t value = 0;
  if (!ReadInteger(text, value)) {
    why = "not a whole number";
    return false;
  }
  if (value < Lowest || value > Highest) {
    why = "out of range " + std::to_string(Lowest) + ".." + std::to_string(Highest);
    return false;
  }
  settings.*Field = static_cast<int32_t>(value);
  return true;
}

template <auto Field>
std::string FormatIntegerField(const Settings& settings) {
  return std::to_string(settings.*Field);
}

template <auto Field>
bool ParseBool(std::string_view text, Settings& settings, std::string& why) {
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

template <typename Enum>
struct Choice {
  const char* name;
  Enum value;
};

constexpr std::array<Choice<Scaling>, 2> kScalingChoices{{{"smooth", Scaling::kSmooth}, {"whole", Scaling::kWhole}}};
constexpr std::array<Choice<ButtonLayout>, 2> kButtonLayoutChoices{
    {{"triggers", ButtonLayout::kTriggers}, {"shoulders", ButtonLayout::kShoulders}}};

template <auto Field, const auto& Choices>
bool ParseChoice(std::string_view text, Settings& settings, std::string& why) {
  const std::string word = ToLower(text);
  for (const auto& choice : Choices) {
    if (word == choice.name) {
      settings.*Field = choice.value;
      return true;
    }
  }
  why = "not one of";
  for (const auto& choice : Choices) why += std::string(" ") + choice.name;
  return false;
}

template <auto Field, const auto& Choices>
std::string FormatChoice(const Settings& settings) {
  for (const auto& choice : Choices) {
    if (settings.*Field == choice.value) return choice.name;
  }
  return "";
}

template <const auto& Choices>
std::string ChoiceForm() {
  std::string form;
  for (const auto& choice : Choices) {
    if (!form.empty()) form.push_back('|');
    form.append(choice.name);
  }
  return form;
}

bool ParseWindowSize(std::string_view text, Settings& settings, std::string& why) {
  if (ToLower(text) == "auto") {
    settings.window_size.reset();
    return true;
  }
  const size_t x = text.find_first_of("xX");
  int64_t width = 0;
  int64_t height = 0;
  if (x == std::string_view::npos || !ReadInteger(text.substr(0, x), width) || !ReadInteger(text.substr(x + 1), height)) {
    why = "not auto or WIDTHxHEIGHT";
    return false;
  }
  if (width < 1 || height < 1 || width > kLargestWindowSide || height > kLargestWindowSide) {
    why = "each side must be 1.." + std::to_string(kLargestWindowSide);
    return false;
  }
  settings.window_size = WindowSize{static_cast<int>(width), static_cast<int>(height)};
  return true;
}

std::string FormatWindowSize(const Settings& settings) {
  if (!settings.window_size) return "auto";
  return std::to_string(settings.window_size->width) + "x" + std::to_string(settings.window_size->height);
}

// Empty is the clock's seed, so that the file can say so with "seed =".
bool ParseSeed(std::string_view text, Settings& settings, std::string& why) {
  if (text.empty()) {
    settings.seed.reset();
    return true;
  }
  int64_t value = 0;
  switch (ReadWholeNumber(text, 0, kLargestSeed, value)) {
    case WholeNumberRead::kNotANumber:
      why = "not a whole number";
      return false;
    case WholeNumberRead::kOutOfRange:
      why = "out of range 0.." + std::to_string(kLargestSeed);
      return false;
    case WholeNumberRead::kInRange:
      break;
  }
  settings.seed = static_cast<uint32_t>(value);
  return true;
}

std::string FormatSeed(const Settings& settings) { return settings.seed ? std::to_string(*settings.seed) : ""; }

SettingRow Row(const char* name, const char* default_value, std::string value_form, const char* help,
                bool (*parse)(std::string_view, Settings&, std::string&), std::string (*format)(const Settings&)) {
  return {name, default_value, std::move(value_form), help, parse, format};
}

template <auto Field, int32_t LowestThousandths, int32_t HighestThousandths>
SettingRow RealRow(const char* name, const char* default_value, const char* help) {
  return Row(name, default_value,
             FormatReal(kThousandths<LowestThousandths>) + ".." + FormatReal(kThousandths<HighestThousandths>), help,
             ParseReal<Field, LowestThousandths, HighestThousandths>, FormatRealField<Field>);
}

template <auto Field, int32_t Lowest, int32_t Highest>
SettingRow IntegerRow(const char* name, const char* default_value, const char* help) {
  return Row(name, default_value, std::to_string(Lowest) + ".." + std::to_string(Highest), help,
             ParseInteger<Field, Lowest, Highest>, FormatIntegerField<Field>);
}

template <auto Field>
SettingRow BoolRow(const char* name, const char* default_value, const char* help) {
  return Row(name, default_value, "true|false", help, ParseBool<Field>, FormatBoolField<Field>);
}

template <auto Field, const auto& Choices>
SettingRow ChoiceRow(const char* name, const char* default_value, const char* help) {
  return Row(name, default_value, ChoiceForm<Choices>(), help, ParseChoice<Field, Choices>, FormatChoice<Field, Choices>);
}

std::vector<SettingRow> MakeTable() {
  return {
      RealRow<&Settings::mouse_sensitivity, 100, 10000>("mouse-sensitivity", "1.0",
                                                         "factor on the pointer's motion"),
      BoolRow<&Settings::invert>("invert", "false", "forward and back swapped, for the mouse and the stick"),
      BoolRow<&Settings::fullscreen>("fullscreen", "false", "start in full screen"),
      ChoiceRow<&Settings::scaling, kScalingChoices>(
          "scaling", "smooth", "smooth: the largest 4:3 picture; whole: whole multiples of the pixels, wider bars"),
      Row("window-size", "auto", "auto|WIDTHxHEIGHT", "the window's size at start (auto: from the display); reduced to fit the display's "
          "usable area, raised to at least 320x200",
          ParseWindowSize, FormatWindowSize),
      RealRow<&Settings::deadzone, 0, 900>("deadzone", "0.15",
                                               "share of the gamepad stick's travel that counts as centred"),
      ChoiceRow<&Settings::button_layout, kButtonLayoutChoices>("button-layout", "triggers",
                                                                "the gamepad buttons that move the horizon"),
      Row("seed", "", "0.." + std::to_string(kLargestSeed), "the world's seed (empty: from the clock)", ParseSeed,
          FormatSeed),
      BoolRow<&Settings::pause_on_focus_loss>("pause-on-focus-loss", "true",
                                              "pause when another window takes the keyboard"),
      BoolRow<&Settings::crosshair>("crosshair", "true", "a crosshair over the centre of the picture"),
      IntegerRow<&Settings::start_mode, 1, 8>("start-mode", "1", "the view mode at start (its key pressed first)"),
      IntegerRow<&Settings::volume, 0, 100>("volume", "70", "the sound's loudness"),
      BoolRow<&Settings::sound>("sound", "true", "sound effects and the wind (F9 mutes them for the run)"),
  };
}

// inih reads through this, line by line, so that the handler knows the line it is called for.
// Leading blanks are dropped: an indented line is a setting like any other, never the
// continuation of the one before.
struct TextReader {
  std::string_view text;
  size_t position = 0;
  int line = 0;
  bool at_line_start = true;
};

char* ReadLine(char* out, int size, void* stream) {
  auto& reader = *static_cast<TextReader*>(stream);
  if (reader.position >= reader.text.size() || size < 2) return nullptr;
  if (reader.at_line_start) {
    ++reader.line;
    while (reader.position < reader.text.size() &&
           (reader.text[reader.position] == ' ' || reader.text[reader.position] == '\t')) {
      ++reader.position;
    }
  }
  size_t n = 0;
  while (n + 1 < static_cast<size_t>(size) && reader.position < reader.text.size()) {
    const char c = reader.text[reader.position++];
    out[n++] = c;
    if (c == '\n') break;
  }
  out[n] = '\0';
  reader.at_line_start = n > 0 && out[n - 1] == '\n';
  return out;
}

struct ParseContext {
  TextReader reader;
  const std::string* file_name;
  Settings* settings;
  std::vector<std::string>* problems;
};

int OnSetting(void* user, const char* section, const char* name, const char* value) {
  auto& context = *static_cast<ParseContext*>(user);
  const std::string where = *context.file_name + ":" + std::to_string(context.reader.line) + ": ";
  const SettingRow* row = section[0] == '\0' ? FindSetting(name) : nullptr;
  if (row == nullptr) {
    context.problems->push_back(where + (section[0] == '\0' ? "" : "[" + std::string(section) + "] ") + name +
                                ": no such setting; ignored");
    return 1;
  }
  std::string why;
  if (!row->parse(value, *context.settings, why)) {
    context.problems->push_back(where + name + ": \"" + value + "\" is " + why + "; keeping " +
                                (row->format(*context.settings).empty() ? "none" : row->format(*context.settings)));
  }
  return 1;  // go on: every line is looked at
}

// The line setting `name` in the file's text ("name = ..." or "name: ..."), optionally behind a
// comment mark; npos when there is none. The last one counts, as it does when the file is read.
size_t FindSettingLine(std::string_view text, std::string_view name, bool commented) {
  size_t found = std::string_view::npos;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    auto skip_blanks = [&line] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skip_blanks();
    bool matches = true;
    if (commented) {
      matches = !line.empty() && (line.front() == '#' || line.front() == ';');
      if (matches) line.remove_prefix(1);
      skip_blanks();
    }
    if (matches && line.substr(0, name.size()) == name) {
      line.remove_prefix(name.size());
      skip_blanks();
      if (!line.empty() && (line.front() == '=' || line.front() == ':')) found = start;
    }
    start = end + 1;
  }
  return found;
}

std::string NewSettingsText() {
  std::string text =
      "# voxflight's settings: NAME = VALUE, one a line; # starts a comment.\n"
      "# Each is also a command-line option, --NAME VALUE, which wins for that run.\n"
      "# A commented line shows the default.\n";
  for (const SettingRow& row : SettingRows()) {
    text += "\n# " + std::string(row.help) + " (" + row.value_form + ")\n";
    text += "# " + std::string(row.name) + " = " + row.default_value + "\n";
  }
  return text;
}

}  // namespace

Settings::Settings() {
  for (const SettingRow& row : SettingRows()) {
    std::string why;
    row.parse(row.default_value, *this, why);
  }
}

const std::vector<SettingRow>& SettingRows() {
  static const std::vector<SettingRow> table = MakeTable();
  return table;
}

const SettingRow* FindSetting(std::string_view name) {
  for (const SettingRow& row : SettingRows()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

std::optional<std::string> SettingsPath(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + "/voxflight/settings.ini";
  }
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/voxflight/settings.ini";
  return std::nullopt;
}

void ParseSettings(std::string_view text, const std::string& file_name, Settings& settings,
                   std::vector<std::string>& problems) {
  ParseContext context{{text}, &file_name, &settings, &problems};
  const int error_line = ini_parse_stream(ReadLine, &context.reader, OnSetting, &context);
  if (error_line > 0) {
    // inih goes on past a line it cannot read and reports the first one.
    problems.push_back(file_name + ":" + std::to_string(error_line) +
                       ": not a setting line (NAME = VALUE) or a [section]; ignored");
  } else if (error_line < 0) {
    problems.push_back(file_name + ": could not be read (out of memory); using the defaults");
  }
}

void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& problems) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    if (error && error != std::errc::no_such_file_or_directory) {
      problems.push_back("cannot read " + path + ": " + error.message() + "; using the defaults");
    }
    return;
  }
  if (std::filesystem::is_directory(path, error)) {
    problems.push_back("cannot read " + path + ": it is a folder; using the defaults");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    problems.push_back("cannot read " + path + ": " + std::strerror(errno) + "; using the defaults");
    return;
  }
  ParseSettings(text.str(), path, settings, problems);
}

std::string SettingsTextWith(const std::optional<std::string>& existing, const Settings& settings,
                             std::string_view name) {
  const SettingRow* row = FindSetting(name);
  std::string text = existing ? *existing : NewSettingsText();
  if (row == nullptr) return text;
  const std::string line = std::string(row->name) + " = " + row->format(settings);
  size_t at = FindSettingLine(text, row->name, false);
  if (at == std::string::npos) at = FindSettingLine(text, row->name, true);
  if (at == std::string::npos) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + line + "\n";
  }
  const size_t end = std::min(text.find('\n', at), text.size());
  text.replace(at, end - at, line);
  if (text.back() != '\n') text += '\n';
  return text;
}

std::string SaveSettings(const std::string& path, const Settings& settings, std::string_view name) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create " + folder.string() + ": " + error.message();
  }
  std::optional<std::string> existing;
  if (std::filesystem::exists(path, error)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) return "cannot read " + path + ": " + std::strerror(errno) + "; not changed";
    existing = text.str();
  }
  return output::WriteWholeFile(path, SettingsTextWith(existing, settings, name));
}

}  // namespace voxflight::window
