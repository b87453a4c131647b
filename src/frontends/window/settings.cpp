// The settings file: its reading (inih) and its writing.
#include "frontends/window/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The largest settings file read: every setting with its comments takes a few KiB.
constexpr size_t kLargestSettingsFile = 256 * 1024;

// Where a comment starts in a line of the file: a ';' or '#' first on the line or after a blank
// (so "a#b" is a value, "a # b" a value and a comment); npos when the line has none.
size_t CommentStart(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if ((line[i] == ';' || line[i] == '#') && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
  }
  return std::string_view::npos;
}

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One problem, with the line it is on (0: the file as a whole), so that they can be said in
// the file's order.
struct Problem {
  int line;
  std::string text;
};

// inih reads through this a whole line at a time, so that the handler knows the line it is
// called for and a line too long for inih's buffer is one bad line rather than several. Leading
// blanks are dropped (an indented line is a setting like any other, never the continuation of
// the one before), and comments are cut off here, so that one rule holds for ';' and '#'.
struct TextReader {
  std::string_view text;
  const std::string* file_name;
  std::vector<Problem>* problems;
  size_t position = 0;
  int line = 0;
};

char* ReadLine(char* out, int size, void* stream) {
  auto& reader = *static_cast<TextReader*>(stream);
  if (reader.position >= reader.text.size() || size < 2) return nullptr;
  ++reader.line;
  size_t end = reader.text.find('\n', reader.position);
  if (end == std::string_view::npos) end = reader.text.size();
  std::string_view line = reader.text.substr(reader.position, end - reader.position);
  reader.position = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t limit = static_cast<size_t>(size) - 2;  // room for the newline and the end
  if (line.size() > limit) {
    reader.problems->push_back({reader.line, *reader.file_name + ":" + std::to_string(reader.line) +
                                                 ": longer than " + std::to_string(limit) + " bytes; ignored"});
    line = {};
  }
  if (const size_t comment = CommentStart(line); comment != std::string_view::npos) line = line.substr(0, comment);
  line = WithoutBlanks(line);
  line.copy(out, line.size());
  out[line.size()] = '\n';
  out[line.size() + 1] = '\0';
  return out;
}

struct ParseContext {
  TextReader reader;
  Settings* settings;
  std::array<int, keys::kActionCount> key_lines{};  // where each key-ACTION row was taken, 0: not
};

int OnSetting(void* user, const char* section, const char* name, const char* value) {
  auto& context = *static_cast<ParseContext*>(user);
  const int line = context.reader.line;
  const std::string where = *context.reader.file_name + ":" + std::to_string(line) + ": ";
  if (section[0] != '\0') {
    context.reader.problems->push_back(
        {line, where + "[" + settings::Escaped(section) + "] " + settings::Escaped(name) + ": no such setting; ignored"});
    return 1;
  }
  const std::string problem = settings::SetValue(name, value, *context.settings);
  if (!problem.empty()) {
    context.reader.problems->push_back({line, where + problem});
  } else if (const SettingRow* row = FindSetting(name); row != nullptr) {
    if (const auto action = settings::KeyRowAction(*row)) context.key_lines[static_cast<size_t>(*action)] = line;
  }
  return 1;  // go on: every line is looked at
}

// A line of the text: where it starts, its end (before the newline) and its content without a
// carriage return.
struct Line {
  size_t start;
  size_t end;
  std::string_view content;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(start, end - start);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    lines.push_back({start, end, content});
    start = end + 1;
  }
  return lines;
}

// The line setting `name` before the first [section] (the settings the file is read for), as
// "name = ..." or "name: ..." or, with `commented`, behind a comment mark; nullptr when there
// is none. The last one counts, as it does when the file is read.
const Line* FindSettingLine(const std::vector<Line>& lines, std::string_view name, bool commented) {
  const Line* found = nullptr;
  for (const Line& line : lines) {
    std::string_view rest = WithoutBlanks(line.content);
    if (!rest.empty() && rest.front() == '[') break;
    if (commented) {
      if (rest.empty() || (rest.front() != '#' && rest.front() != ';')) continue;
      rest = WithoutBlanks(rest.substr(1));
    }
    if (rest.substr(0, name.size()) != name) continue;
    rest = WithoutBlanks(rest.substr(name.size()));
    if (!rest.empty() && (rest.front() == '=' || rest.front() == ':')) found = &line;
  }
  return found;
}

// The file at `path`, if it is a regular file of at most kLargestSettingsFile bytes; else none
// and `why` says what is wrong with it (empty when there is no file). A FIFO or a device is
// never read from: opening does not wait, and only a regular file is read.
std::optional<std::string> ReadSettingsFile(const std::string& path, std::string& why) {
  why.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat about {};
  std::string text;
  if (::fstat(fd, &about) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(about.st_mode)) {
    why = "it is a folder";
  } else if (!S_ISREG(about.st_mode)) {
    why = "not a regular file";
  } else {
    std::array<char, 16384> buffer{};
    while (why.empty()) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
      } else if (n == 0) {
        break;
      } else if (text.size() + static_cast<size_t>(n) > kLargestSettingsFile) {
        why = "larger than " + std::to_string(kLargestSettingsFile / 1024) + " KiB";
      } else {
        text.append(buffer.data(), static_cast<size_t>(n));
      }
    }
  }
  ::close(fd);
  if (!why.empty()) return std::nullopt;
  return text;
}

std::string NewSettingsText() {
  std::string text =
      "# voxflight's settings: NAME = VALUE, one a line. A ; or # first on a line or after a blank\n"
      "# starts a comment.\n"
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
  std::vector<Problem> found;
  ParseContext context{{text, &file_name, &found}, &settings};
  const int error_line = ini_parse_stream(ReadLine, &context.reader, OnSetting, &context);
  if (error_line > 0) {
    // inih goes on past a line it cannot read and reports the first one.
    found.push_back({error_line, file_name + ":" + std::to_string(error_line) +
                                     ": not a setting line (NAME = VALUE) or a [section]; ignored"});
  } else if (error_line < 0) {
    found.push_back({0, file_name + ": could not be read (out of memory); using the defaults"});
  }
  // Two actions on one key: said at the later of their lines, both back to their defaults.
  for (const settings::KeyClash& clash : settings::ResolveKeyClashes(settings, context.key_lines)) {
    const int line = context.key_lines[static_cast<size_t>(clash.named)];
    found.push_back({line, file_name + ":" + std::to_string(line) + ": " + clash.line});
  }
  std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  for (Problem& problem : found) problems.push_back(std::move(problem.text));
}

void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& problems) {
  std::string why;
  const std::optional<std::string> text = ReadSettingsFile(path, why);
  if (!why.empty()) {
    problems.push_back("cannot read " + path + ": " + why + "; using the defaults");
    return;
  }
  if (text) ParseSettings(*text, path, settings, problems);
}

std::string SettingsTextWith(const std::optional<std::string>& existing, const Settings& settings,
                             std::string_view name) {
  const SettingRow* row = FindSetting(name);
  std::string text = existing ? *existing : NewSettingsText();
  if (row == nullptr) return text;
  std::string line = std::string(row->name) + " = " + row->Format(settings);
  const std::vector<Line> lines = Lines(text);
  const Line* live = FindSettingLine(lines, row->name, false);
  const Line* at = live != nullptr ? live : FindSettingLine(lines, row->name, true);
  if (at != nullptr) {
    // The setting's own comment after the value stays, and so does the line's ending.
    const std::string_view old = at->content;
    const size_t comment = live != nullptr ? CommentStart(old) : std::string_view::npos;
    if (comment != std::string_view::npos) line += " " + std::string(old.substr(comment));
    text.replace(at->start, old.size(), line);
    if (text.back() != '\n') text += '\n';
    return text;
  }
  // A new line goes before the first [section], where it is read.
  const bool crlf = !lines.empty() && lines.front().end > lines.front().start + lines.front().content.size();
  const std::string ending = crlf ? "\r\n" : "\n";
  for (const Line& l : lines) {
    const std::string_view rest = WithoutBlanks(l.content);
    if (!rest.empty() && rest.front() == '[') {
      text.insert(l.start, line + ending);
      return text;
    }
  }
  if (!text.empty() && text.back() != '\n') text += ending;
  return text + line + ending;
}

std::string SaveSettings(const std::string& path, const Settings& settings, std::string_view name) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create " + folder.string() + ": " + error.message();
  }
  std::string why;
  const std::optional<std::string> existing = ReadSettingsFile(path, why);
  if (!why.empty()) return "cannot read " + path + ": " + why + "; not changed";
  return output::WriteWholeFile(path, SettingsTextWith(existing, settings, name));
}

}  // namespace voxflight::window
