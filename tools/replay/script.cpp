// Parsing replay scripts, with one clear error per bad line.
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace voxflight::replay {
namespace {

// Turns script text into ScriptLine records in file order. ReadScriptFile loads the text whole;
// ParseScript cuts it at newlines, and ParseLine splits a line into five fields, checks them from
// left to right and appends a record once they have passed. Errors travel as strings, empty for
// success, and the first one ends the parse.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// A whole number within [lo, hi], digits only.
bool ParseNumber(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  // Twelve digits stay far inside int64_t, so v cannot overflow before the range is tested.
  // Leading zeros count toward the length.
  if (s.empty() || s.size() > 12) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string Quote(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string q = "'";
  q.append(s.substr(0, kShown));
  if (s.size() > kShown) q.append("...");
  return q + "'";
}

// Words give a fixed pair, ext:72 gives {0, 72} and a single character c gives {c, 0}. A false
// return can leave has_key set; ParseLine then drops the whole record.
bool ParseKey(std::string_view s, FrameInput& in) {
  in.has_key = true;
  if (s == "none") {
    in.has_key = false;
  } else if (s == "space") {
    in.key = {' ', 0x39};
  } else if (s == "esc") {
    in.key = {27, 0x01};
  } else if (s == "enter") {
    in.key = {13, 0x1C};
  } else if (s.starts_with("ext:")) {
    int64_t n = 0;
    if (!ParseNumber(s.substr(4), 1, 255, n)) return false;
    in.key = {0, static_cast<uint8_t>(n)};
  } else if (s.size() == 1 && s[0] > ' ' && s[0] < 127) {
    in.key = {static_cast<uint8_t>(s[0]), 0};
  } else {
    return false;
  }
  return true;
}

std::string ParseLine(std::string_view line, int number, Script& script) {
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    // Runs before the comment is cut, so a byte of 128 or more is refused even after a #. The
    // carriage return is let through for files with CRLF line ends and later separates fields like
    // a blank.
    if ((u < 32 && c != '\t' && c != '\r') || u == 127 || u >= 128) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", u);
      return LineError(number, std::string("not a text line (byte ") + hex + ")");
    }
  }
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::string_view fields[5];
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i]) || line[i] == '\r') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != '\r') ++end;
    // Tested before the store, so a sixth field cannot write past the end of the array.
    if (count == 5) return LineError(number, "more than 5 fields (COUNT MOUSE_X MOUSE_Y BUTTONS KEY)");
    fields[count++] = line.substr(i, end - i);
    i = end;
  }
  // Empty and comment-only lines add no record but still count in the line numbering.
  if (count == 0) return {};
  if (count < 5) {
    return LineError(number, "expected 5 fields (COUNT MOUSE_X MOUSE_Y BUTTONS KEY), found " + std::to_string(count));
  }
  ScriptLine out;
  out.line_number = number;
  int64_t v = 0;
  if (!ParseNumber(fields[0], 1, kMaxCount, v)) {
    return LineError(number, "COUNT " + Quote(fields[0]) + " is not a whole number from 1 to 1000000000");
  }
  out.count = v;
  if (!ParseNumber(fields[1], 0, 630, v)) {
    return LineError(number, "MOUSE_X " + Quote(fields[1]) + " is not a whole number from 0 to 630");
  }
  out.input.mouse_x = static_cast<int>(v);
  if (!ParseNumber(fields[2], 0, 199, v)) {
    return LineError(number, "MOUSE_Y " + Quote(fields[2]) + " is not a whole number from 0 to 199");
  }
  out.input.mouse_y = static_cast<int>(v);
  const std::string_view buttons = fields[3];
  if (buttons == "-") {
  } else if (buttons == "L") {
    out.input.left = true;
  } else if (buttons == "R") {
    out.input.right = true;
  } else if (buttons == "LR") {
    out.input.left = out.input.right = true;
  } else {
    return LineError(number, "BUTTONS " + Quote(buttons) + " is not one of -, L, R, LR");
  }
  if (!ParseKey(fields[4], out.input)) {
    return LineError(number, "KEY " + Quote(fields[4]) +
                                 " is not none, space, esc, enter, ext:N (N 1..255) or one printable character");
  }
  script.lines.push_back(out);
  return {};
}

}  // namespace

// On error the script keeps the records before the bad line, so ok() must be tested before the
// script is used.
ParseResult ParseScript(std::string_view text) {
  ParseResult result;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    ++number;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (line.size() > kMaxLineLength) {
      result.error = LineError(number, "longer than " + std::to_string(kMaxLineLength) + " characters");
      return result;
    }
    result.error = ParseLine(line, number, result.script);
    if (!result.ok()) return result;
    // Steps over the newline. A text of one letter and a newline has size 2 and start becomes 2,
    // so a final newline makes no extra empty line.
    start = end + 1;
  }
  return result;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  const bool from_stdin = path == "-";
  std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = from_stdin ? "standard input" : path;
  if (file == nullptr) {
    error = "cannot read script " + name + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    if (n > 0) {
      // Tested before the append, so text never grows past the limit.
      if (text.size() + n > kMaxScriptBytes) {
        error = "script " + name + " is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        ok = false;
        break;
      }
      text.append(chunk, n);
    }
    // A short read means the end or an error, and ferror tells which. A file of exactly 65536
    // bytes takes a second read, which returns 0.
    if (n < sizeof chunk) {
      if (std::ferror(file)) {
        error = "cannot read script " + name + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  // Standard input was not opened here, so it is left open.
  if (!from_stdin) std::fclose(file);
  return ok;
}

}  // namespace voxflight::replay
