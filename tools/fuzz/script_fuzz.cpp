// Fuzz target: the replay script parser on arbitrary text. A script it accepts must hold only
// values the game can take, and must read back the same when written out again; one it refuses
// must say so in one line that names the line at fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/game_state.h"
#include "replay/script.h"

namespace {

using voxflight::replay::ParseResult;
using voxflight::replay::ParseScript;
using voxflight::replay::Script;
using voxflight::replay::ScriptLine;

[[noreturn]] void Fail() { __builtin_trap(); }

void Expect(bool ok) {
  if (!ok) Fail();
}

// Writes one line back in the script's own notation.
void Format(const ScriptLine& line, std::string& out) {
  const voxflight::FrameInput& in = line.input;
  out += std::to_string(line.count) + ' ' + std::to_string(in.mouse_x) + ' ' + std::to_string(in.mouse_y) + ' ';
  out += in.left && in.right ? "LR" : in.left ? "L" : in.right ? "R" : "-";
  out += ' ';
  if (!in.has_key) {
    out += "none";
  } else if (in.key.ascii == 0) {
    out += "ext:" + std::to_string(in.key.scan);
  } else if (in.key.ascii == ' ') {
    out += "space";
  } else if (in.key.ascii == 27) {
    out += "esc";
  } else if (in.key.ascii == 13) {
    out += "enter";
  } else {
    out += static_cast<char>(in.key.ascii);
  }
  out += '\n';
}

bool SameInput(const ScriptLine& a, const ScriptLine& b) {
  const voxflight::FrameInput& x = a.input;
  const voxflight::FrameInput& y = b.input;
  return a.count == b.count && x.mouse_x == y.mouse_x && x.mouse_y == y.mouse_y && x.left == y.left &&
         x.right == y.right && x.has_key == y.has_key &&
         (!x.has_key || (x.key.ascii == y.key.ascii && x.key.scan == y.key.scan));
}

void CheckAccepted(const Script& script, size_t text_size) {
  int previous_line = 0;
  for (const ScriptLine& line : script.lines) {
    Expect(line.line_number > previous_line);
    previous_line = line.line_number;
    Expect(line.count >= 1 && line.count <= voxflight::replay::kMaxCount);
    Expect(line.input.mouse_x >= 0 && line.input.mouse_x <= voxflight::kMouseLargestX);
    Expect(line.input.mouse_y >= 0 && line.input.mouse_y <= voxflight::kMouseLargestY);
    if (line.input.has_key) {
      const voxflight::Keystroke k = line.input.key;
      // A character key is printable and never the comment mark; an extended key has a scan code.
      Expect(k.ascii == 0 ? k.scan >= 1 : (k.ascii == ' ' || k.ascii == 27 || k.ascii == 13 ||
                                           (k.ascii > ' ' && k.ascii < 127 && k.ascii != '#')));
    }
  }
  // Every script line holds at least "1 0 0 - x".
  Expect(script.lines.size() <= text_size / 9 + 1);
}

void CheckRefused(const ParseResult& result) {
  const std::string& e = result.error;
  Expect(e.rfind("line ", 0) == 0);
  size_t i = 5;
  while (i < e.size() && e[i] >= '0' && e[i] <= '9') ++i;
  Expect(i > 5 && e.compare(i, 2, ": ") == 0);
  Expect(e.find('\n') == std::string::npos);
  // The message quotes at most a short piece of the offending field.
  Expect(e.size() < 200);
  for (char c : e) Expect(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParseResult result = ParseScript(text);
  if (!result.ok()) {
    CheckRefused(result);
    return 0;
  }
  CheckAccepted(result.script, size);
  std::string again;
  for (const ScriptLine& line : result.script.lines) Format(line, again);
  const ParseResult reread = ParseScript(again);
  Expect(reread.ok() && reread.script.lines.size() == result.script.lines.size());
  for (size_t i = 0; i < reread.script.lines.size(); ++i) {
    Expect(SameInput(reread.script.lines[i], result.script.lines[i]));
  }
  return 0;
}
