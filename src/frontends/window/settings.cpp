// The settings file: its reading (inih) and its writing.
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

namespace voxflight::window {
namespace {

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
  if (section[0] != '\0') {
    context.problems->push_back(where + "[" + std::string(section) + "] " + name + ": no such setting; ignored");
    return 1;
  }
  const std::string problem = settings::SetValue(name, value, *context.settings);
  if (!problem.empty()) context.problems->push_back(where + problem);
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
  const std::string line = std::string(row->name) + " = " + row->Format(settings);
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
