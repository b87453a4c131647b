// Reading scripts with one clear error per bad line, and writing them back in the shortest form.
#include "frontends/common/script.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "app/program.h"
#include "frontends/common/flight_check.h"
#include "frontends/common/whole_number.h"

namespace voxflight::script {

const char* const kProgramVersion = VOXFLIGHT_VERSION;

const char* const kKeyForms =
    "none (no key), space, esc, enter, one printable character (not #: that starts a comment), "
    "ext:S (an extended key: code 0, scan code S 1..255), code:C (character code C 1..255, scan 0; "
    "# is code:35) or code:C/scan:S (C and S 0..255; Backspace is code:8/scan:14)";

namespace {

// The keys with names, as a keyboard gives them: the character with its scan code.
constexpr Keystroke kSpace{' ', 0x39};
constexpr Keystroke kEscape{kKeyEscape, 0x01};
constexpr Keystroke kEnter{kKeyEnter, 0x1C};
constexpr Keystroke kBackspace{kKeyBackspace, 0x0E};
constexpr Keystroke kTab{'\t', 0x0F};

bool Same(Keystroke a, Keystroke b) { return a.ascii == b.ascii && a.scan == b.scan; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// A piece of the line for a message, kept short and on one printable ASCII line (a comment's
// UTF-8 shows as '?', byte by byte).
std::string Quote(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string q = "\"";
  for (char c : s.substr(0, kShown)) q += IsBlank(c) ? ' ' : static_cast<unsigned char>(c) >= 127 ? '?' : c;
  if (s.size() > kShown) q.append("...");
  return q + "\"";
}

bool IsPrintableKey(uint8_t c) { return c > ' ' && c < 127 && c != '#'; }

// Reads one KEY field; returns an empty string or what is wrong with it.
std::string ParseKey(std::string_view s, FrameInput& in) {
  in.has_key = true;
  int64_t code = 0;
  int64_t scan = 0;
  const std::string quoted = "KEY " + Quote(s);
  if (s == "none") {
    in.has_key = false;
    in.key = {};
  } else if (s == "space") {
    in.key = kSpace;
  } else if (s == "esc") {
    in.key = kEscape;
  } else if (s == "enter") {
    in.key = kEnter;
  } else if (s.starts_with("ext:")) {
    if (!IsWholeNumberIn(s.substr(4), 1, 255, scan)) return quoted + ": the scan code of ext:S is a whole number 1..255";
    in.key = {0, static_cast<uint8_t>(scan)};
  } else if (s.starts_with("code:")) {
    const std::string_view rest = s.substr(5);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
      if (!IsWholeNumberIn(rest, 1, 255, code)) {
        return quoted + ": the character code of code:C is a whole number 1..255";
      }
    } else {
      if (!IsWholeNumberIn(rest.substr(0, slash), 0, 255, code)) {
        return quoted + ": the character code of code:C/scan:S is a whole number 0..255";
      }
      const std::string_view after = rest.substr(slash + 1);
      if (!after.starts_with("scan:")) return quoted + ": after code:C/ comes scan:S";
      if (!IsWholeNumberIn(after.substr(5), 0, 255, scan)) {
        return quoted + ": the scan code of code:C/scan:S is a whole number 0..255";
      }
    }
    in.key = {static_cast<uint8_t>(code), static_cast<uint8_t>(scan)};
  } else if (s.size() == 1 && IsPrintableKey(static_cast<uint8_t>(s[0]))) {
    in.key = {static_cast<uint8_t>(s[0]), 0};
  } else {
    return quoted + " is not a key (none, space, esc, enter, a printable character, ext:S, code:C or code:C/scan:S)";
  }
  return {};
}

// The first word of a comment ("seed" in "# seed 5") and the rest after it.
std::pair<std::string_view, std::string_view> CommentWords(std::string_view comment) {
  std::string_view body = Trim(comment.substr(1));
  size_t word_end = 0;
  while (word_end < body.size() && !IsBlank(body[word_end])) ++word_end;
  return {body.substr(0, word_end), Trim(body.substr(word_end))};
}

// The version line's words after "voxflight": "VERSION format N", VERSION one word of digits and
// dots. Another comment that starts with "voxflight" is only a comment.
bool IsVersionLine(std::string_view word, std::string_view rest) {
  if (word != "voxflight") return false;
  const size_t blank = rest.find_first_of(" \t");
  if (blank == std::string_view::npos || blank == 0) return false;
  for (const char c : rest.substr(0, blank)) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return Trim(rest.substr(blank)).starts_with("format ");
}

// A comment that before the first frame line would be read as a header line (or refused as a bad
// one): any "# seed", "# no-mouse" alone and a version line.
bool IsHeaderLine(std::string_view comment) {
  const auto [word, rest] = CommentWords(comment);
  return word == "seed" || word == "round" || (word == "no-mouse" && rest.empty()) || IsVersionLine(word, rest);
}

// "# check FRAME HASH" after the frame lines: FRAME a whole number past the last check's, HASH
// 16 hex digits. Returns an error or "".
std::string ParseCheck(std::string_view rest, int number, Script& script) {
  const std::string quoted = Quote("# check " + std::string(rest));
  const size_t blank = rest.find_first_of(" \t");
  int64_t frame = 0;
  if (blank == std::string_view::npos || !IsWholeNumberIn(rest.substr(0, blank), 1, kMaxCount * 64, frame)) {
    return LineError(number, quoted + " is not \"# check FRAME HASH\" (FRAME a whole number from 1)");
  }
  const std::string_view hex = Trim(rest.substr(blank));
  uint64_t hash = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
  if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size()) {
    return LineError(number, quoted + ": the hash is 16 hex digits");
  }
  if (script.lines.empty()) return LineError(number, "a \"# check\" line before the first frame line");
  if (!script.checks.empty() && frame <= script.checks.back().frame) {
    return LineError(number, "\"# check " + std::to_string(frame) + "\" after the check at frame " +
                                 std::to_string(script.checks.back().frame) + " (line " +
                                 std::to_string(script.checks.back().line_number) + "); checks go by rising frame");
  }
  script.checks.push_back({number, frame, hash});
  return {};
}

// A comment line before the first frame line may be a header line; returns an error or "".
std::string ParseHeader(std::string_view comment, int number, Header& header, MadeBy& made_by) {
  const auto [word, rest] = CommentWords(comment);
  if (word == "no-mouse" && rest.empty()) {
    header.no_mouse = true;
  } else if (word == "seed") {
    int64_t seed = 0;
    if (!IsWholeNumberIn(rest, 0, kLargestSeed, seed)) {
      return LineError(number, "# seed " + Quote(rest) + " is not a whole number 0.." +
                                   std::to_string(kLargestSeed));
    }
    if (header.seed) {
      return LineError(number, "a second \"# seed\" line (the first is line " + std::to_string(header.seed_line) + ")");
    }
    header.seed = static_cast<uint32_t>(seed);
    header.seed_line = number;
  } else if (word == "round") {
    int64_t frames = 0;
    if (!IsWholeNumberIn(rest, 1, kMaxCount, frames)) {
      return LineError(number, "# round " + Quote(rest) + " is not a whole number of frames from 1");
    }
    made_by.round_frames = frames;
  } else if (IsVersionLine(word, rest)) {
    const size_t blank = rest.find_first_of(" \t");
    const std::string_view format = Trim(Trim(rest.substr(blank)).substr(7));
    int64_t n = 0;
    if (!IsWholeNumberIn(format, 1, kFormatVersion, n)) {
      return LineError(number, "the recording's format " + Quote(format) + " is not one this version reads (1 to " +
                                   std::to_string(kFormatVersion) + "); a newer voxflight wrote it");
    }
    if (!made_by.version.empty()) return LineError(number, "a second \"# voxflight\" line");
    made_by.version = std::string(rest.substr(0, blank));
    made_by.format = static_cast<int>(n);
  }
  return {};
}

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t Utf8Length(std::string_view text) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || b(1) < low || b(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return length;
}

// The frame fields are ASCII; a comment may hold any UTF-8 text. Control characters but the tab
// (and the CR of a CRLF ending) are refused everywhere. Returns "" or the error.
std::string CheckText(std::string_view line, size_t comment_start, int number) {
  for (size_t i = 0; i < line.size(); ++i) {
    const auto u = static_cast<unsigned char>(line[i]);
    size_t length = 1;
    if (u >= 128 && i > comment_start) length = Utf8Length(line.substr(i));
    if ((u < 32 && u != '\t' && u != '\r') || u == 127 || length == 0 || (u >= 128 && i < comment_start)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", u);
      return LineError(number, std::string("not a text line (byte ") + hex + ")");
    }
    i += length - 1;
  }
  return {};
}

std::string ParseLine(std::string_view line, int number, Script& script) {
  const size_t hash = line.find('#');
  if (std::string error = CheckText(line, hash, number); !error.empty()) return error;
  if (hash != std::string_view::npos) {
    if (Trim(line.substr(0, hash)).empty()) {
      if (const auto [word, rest] = CommentWords(line.substr(hash)); word == "check") {
        return ParseCheck(rest, number, script);
      }
      if (script.lines.empty()) {
        if (std::string error = ParseHeader(line.substr(hash), number, script.header, script.made_by); !error.empty()) return error;
      } else if (IsHeaderLine(line.substr(hash))) {
        // Read late, it would be a header that is silently not one.
        return LineError(number, "\"# " + std::string(CommentWords(line.substr(hash)).first) + "\" after the first frame line (line " +
                                     std::to_string(script.lines.front().line_number) +
                                     "); header lines come before the frames");
      }
    }
    line = line.substr(0, hash);
  }
  std::string_view fields[5];
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (count == 5) return LineError(number, "more than 5 fields (COUNT MOUSE_X MOUSE_Y BUTTONS KEY)");
    fields[count++] = line.substr(i, end - i);
    i = end;
  }
  if (count == 0) return {};
  if (count < 5) {
    return LineError(number, "expected 5 fields (COUNT MOUSE_X MOUSE_Y BUTTONS KEY), found " + std::to_string(count));
  }
  ScriptLine out;
  out.line_number = number;
  int64_t v = 0;
  if (!IsWholeNumberIn(fields[0], 1, kMaxCount, v)) {
    return LineError(number, "COUNT " + Quote(fields[0]) + " is not a whole number 1.." + std::to_string(kMaxCount));
  }
  out.count = v;
  if (!IsWholeNumberIn(fields[1], 0, kMouseLargestX, v)) {
    return LineError(number, "MOUSE_X " + Quote(fields[1]) + " is not a whole number 0.." +
                                 std::to_string(kMouseLargestX));
  }
  out.input.mouse_x = static_cast<int>(v);
  if (!IsWholeNumberIn(fields[2], 0, kMouseLargestY, v)) {
    return LineError(number, "MOUSE_Y " + Quote(fields[2]) + " is not a whole number 0.." +
                                 std::to_string(kMouseLargestY));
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
  if (std::string error = ParseKey(fields[4], out.input); !error.empty()) return LineError(number, error);
  script.lines.push_back(out);
  return {};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines that would be frame lines (neither blank nor only a comment), so that the lines are
// set aside at once: a script at the size limit then takes its room once, not twice over while
// a vector grows, which a fixed heap (the page's) could not give.
size_t FrameLineCount(std::string_view text) {
  size_t count = 0;
  bool at_start = true;  // no character but blanks yet on this line
  for (const char c : text) {
    if (c == '\n') {
      at_start = true;
    } else if (at_start && !IsBlank(c)) {
      at_start = false;
      if (c != '#') ++count;
    }
  }
  return count;
}

// Appends the decimal digits of v without allocating beyond `out`'s capacity.
template <typename Out>
void AppendNumber(int64_t v, Out& out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}

// A fixed buffer with the append() a std::string has, for KeyForm.
struct KeyFormWriter {
  KeyForm& form;
  void append(const char* text, size_t size) {
    for (size_t i = 0; i < size && form.size < form.chars.size(); ++i) form.chars[form.size++] = text[i];
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
};

}  // namespace

int64_t Script::frames() const {
  int64_t total = 0;
  for (const ScriptLine& line : lines) total += line.count;
  return total;
}

ParseResult ParseScript(std::string_view text) {
  ParseResult result;
  if (text.size() > kMaxScriptBytes) {
    result.error = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    return result;
  }
  // A byte-order mark, which some editors write first, says only that the text is UTF-8.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  result.script.lines.reserve(FrameLineCount(text));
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
    start = end + 1;
  }
  return result;
}

KeyForm FormatKey(const Keystroke& key) {
  KeyForm form;
  KeyFormWriter out{form};
  if (Same(key, kSpace)) {
    out.append("space");
  } else if (Same(key, kEscape)) {
    out.append("esc");
  } else if (Same(key, kEnter)) {
    out.append("enter");
  } else if (key.scan == 0 && IsPrintableKey(key.ascii)) {
    form.chars[0] = static_cast<char>(key.ascii);
    form.size = 1;
  } else if (key.ascii == 0 && key.scan != 0) {
    out.append("ext:");
    AppendNumber(key.scan, out);
  } else {
    out.append("code:");
    AppendNumber(key.ascii, out);
    // code:C alone means scan 0, and code:0 alone is not a key.
    if (key.scan != 0 || key.ascii == 0) {
      out.append("/scan:");
      AppendNumber(key.scan, out);
    }
  }
  return form;
}

Keystroke TypedKeystroke(uint8_t ascii) {
  for (const Keystroke& key : {kSpace, kEscape, kEnter, kBackspace, kTab}) {
    if (key.ascii == ascii) return key;
  }
  return {ascii, 0};
}

std::string FormatHeader(const Header& header, const MadeBy& made_by) {
  std::string text;
  if (header.seed) text += "# seed " + std::to_string(*header.seed) + "\n";
  if (header.no_mouse) text += "# no-mouse\n";
  if (!made_by.version.empty()) {
    text += "# voxflight " + made_by.version + " format " + std::to_string(made_by.format) + "\n";
  }
  return text;
}

void AppendCheck(int64_t frame, uint64_t hash, std::string& out) {
  out.append("# check ");
  AppendNumber(frame, out);
  out += ' ';
  char hex[16];
  for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
  out.append(hex, sizeof hex);
  out += '\n';
}

void AppendLine(int64_t count, const FrameInput& input, std::string& out) {
  AppendNumber(count, out);
  out += ' ';
  AppendNumber(input.mouse_x, out);
  out += ' ';
  AppendNumber(input.mouse_y, out);
  out += ' ';
  out.append(input.left && input.right ? "LR" : input.left ? "L" : input.right ? "R" : "-");
  out += ' ';
  out.append(input.has_key ? FormatKey(input.key).view() : std::string_view("none"));
  out += '\n';
}

std::string SeedDisagreement(std::optional<uint32_t> given, std::string_view option, const Header& header,
                             std::string_view kind, std::string_view name) {
  if (!given || !header.seed || *given == *header.seed) return {};
  const std::string separator = option.ends_with('=') ? "" : " ";
  std::string where = name.empty() ? std::string() : std::string(name) + " ";
  return std::string(option) + separator + std::to_string(*given) + " disagrees with the " + std::string(kind) +
         "'s \"# seed " + std::to_string(*header.seed) + "\" (" + where + "line " + std::to_string(header.seed_line) +
         "); leave out " + std::string(option) + " or give the same";
}

namespace {

// What a recorder says of itself in its header.
const MadeBy& ThisProgram() {
  static const MadeBy made_by{kProgramVersion, kFormatVersion};
  return made_by;
}

}  // namespace

ScriptRecorder::ScriptRecorder(const Header& header, size_t reserve_bytes) {
  buffer_.reserve(reserve_bytes);
  buffer_ += FormatHeader(header, ThisProgram());
  bytes_ = buffer_.size();
}

ScriptRecorder::ScriptRecorder(const Header& header, Sink sink) : sink_(std::move(sink)) {
  buffer_.reserve(kBlockBytes);
  buffer_ += FormatHeader(header, ThisProgram());
  bytes_ = buffer_.size();
}

void ScriptRecorder::CheckAfterStep(const Game& game) {
  if (frames_ - last_check_ >= kCheckInterval) WriteCheck(game);
}

void ScriptRecorder::CheckAtEnd(const Game& game) {
  if (frames_ > last_check_) WriteCheck(game);
}

void ScriptRecorder::MarkRound(int64_t frames) {
  if (frames_ != 0 || run_count_ != 0) return;
  const size_t before = buffer_.size();
  buffer_.append("# round ");
  AppendNumber(frames, buffer_);
  buffer_ += '\n';
  bytes_ += buffer_.size() - before;
}

void ScriptRecorder::WriteCheck(const Game& game) {
  if (full_) return;
  CloseRun();
  if (full_) return;
  const size_t before = buffer_.size();
  AppendCheck(frames_, StateHash(game), buffer_);
  const size_t line = buffer_.size() - before;
  if (bytes_ + line > kMaxScriptBytes) {
    buffer_.resize(before);
    full_ = true;
    return;
  }
  bytes_ += line;
  last_check_ = frames_;
  if (sink_ && buffer_.size() + 64 > kBlockBytes) Hand();
}

void ScriptRecorder::Add(const FrameInput& input) {
  if (full_) return;
  if (run_count_ > 0 && input == run_input_ && run_count_ < kMaxCount) {
    ++run_count_;
    ++frames_;
    return;
  }
  CloseRun();
  if (full_) return;
  run_input_ = input;
  run_count_ = 1;
  ++frames_;
}

void ScriptRecorder::CloseRun() {
  if (run_count_ == 0) return;
  const size_t before = buffer_.size();
  AppendLine(run_count_, run_input_, buffer_);
  const size_t line = buffer_.size() - before;
  if (bytes_ + line > kMaxScriptBytes) {
    // The run that does not fit is not recorded, nor anything after it.
    buffer_.resize(before);
    frames_ -= run_count_;
    run_count_ = 0;
    full_ = true;
    return;
  }
  bytes_ += line;
  run_count_ = 0;
  // A line is at most about 40 bytes; a block is handed over before the buffer could fill.
  if (sink_ && buffer_.size() + 64 > kBlockBytes) Hand();
}

void ScriptRecorder::Hand() {
  if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_);
  buffer_.clear();
}

bool ScriptRecorder::Finish() {
  CloseRun();
  if (sink_) Hand();
  return ok_;
}

std::string ScriptRecorder::Snapshot() const {
  std::string text = buffer_;
  if (run_count_ > 0) {
    const size_t before = text.size();
    AppendLine(run_count_, run_input_, text);
    if (bytes_ + (text.size() - before) > kMaxScriptBytes) text.resize(before);
  }
  return text;
}

bool ScriptPlayer::Next(FrameInput& input) {
  const std::vector<ScriptLine>& lines = script_->lines;
  while (line_ < lines.size() && used_ == lines[line_].count) {
    ++line_;
    used_ = 0;
  }
  if (line_ == lines.size()) return false;
  input = lines[line_].input;
  ++used_;
  ++frame_;
  return true;
}

}  // namespace voxflight::script
