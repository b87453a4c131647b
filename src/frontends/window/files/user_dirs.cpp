// Reading user-dirs.dirs: one quoted value a line, "$HOME" its only variable, backslash escapes.
#include "frontends/window/files/user_dirs.h"

#include <fstream>

namespace voxflight::window {
namespace {

// Finds a folder in the text of a user-dirs.dirs without running a shell. UserDirInFile reads the
// file within a size limit and passes the text to UserDirIn, which tries each line with
// QuotedValue, expands "$HOME" and keeps the last usable value. Lines that do not fit the form are
// skipped, not reported.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of one line when it sets `key`: the text between the quotes with the escapes
// undone, or nothing.
std::optional<std::string> QuotedValue(std::string_view line, std::string_view key) {
  line = SkipBlanks(line);
  if (!line.starts_with(key)) return std::nullopt;
  line = SkipBlanks(line.substr(key.size()));
  // Also turns away longer names that begin with the key, such as XDG_PICTURES_DIR2, where a "2"
  // stands here.
  if (!line.starts_with('=')) return std::nullopt;
  line = SkipBlanks(line.substr(1));
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);
  std::string value;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      const std::string_view after = SkipBlanks(line.substr(i + 1));
      // Only blanks or a # comment may follow the closing quote.
      if (!after.empty() && after.front() != '#') return std::nullopt;
      return value;
    }
    // Steps onto the escaped character so that it is added as it is; an escaped quote therefore
    // does not end the value.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::string> UserDirIn(std::string_view text, std::string_view name, const std::string& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR";
  std::optional<std::string> found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::optional<std::string> value = QuotedValue(line, key);
    if (!value) continue;
    // "$HOME" must be the whole value or be followed by a slash, so "$HOMEWORK/x" is not expanded.
    if (value->starts_with("$HOME") && (value->size() == 5 || (*value)[5] == '/')) {
      // Without a home the line is skipped, and a folder found earlier stands.
      if (home.empty()) continue;
      found = WithoutTrailingSlashes(home + value->substr(5));
    } else if (value->starts_with('/')) {
      found = WithoutTrailingSlashes(*value);
    }
  }
  // Both sides have lost their trailing slashes, so "$HOME/" counts as the home folder too.
  if (found && !home.empty() && *found == WithoutTrailingSlashes(home)) return std::nullopt;
  return found;
}

std::optional<std::string> UserDirInFile(const std::string& path, std::string_view name, const std::string& home) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // The one byte over the limit tells a file that is too long from one that just fits.
  std::string text(kLargestUserDirsFile + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends in eof and fail, not bad, so only bad means a read error.
  if (file.bad() || static_cast<size_t>(file.gcount()) > kLargestUserDirsFile) return std::nullopt;
  text.resize(static_cast<size_t>(file.gcount()));
  return UserDirIn(text, name, home);
}

std::string UserDirsFilePath(const char* config_home, const char* home) {
  if (config_home != nullptr && config_home[0] == '/') return WithoutTrailingSlashes(config_home) + "/user-dirs.dirs";
  if (home != nullptr && home[0] != '\0') return WithoutTrailingSlashes(home) + "/.config/user-dirs.dirs";
  return {};
}

}  // namespace voxflight::window
