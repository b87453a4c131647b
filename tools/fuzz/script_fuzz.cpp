// Fuzz target: the replay script parser on arbitrary text. A script it accepts must hold only
// values the game can take, and must read back the same when written out again; one it refuses
// must say so in one line that names the line at fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/game_state.h"
#include "frontends/common/script.h"

namespace {

using voxflight::script::ParseResult;
using voxflight::script::ParseScript;
using voxflight::script::Script;
using voxflight::script::ScriptLine;

[[noreturn]] void Fail() { __builtin_trap(); }

void Expect(bool ok) {
  if (!ok) Fail();
}

bool SameInput(const ScriptLine& a, const ScriptLine& b) {
  return a.count == b.count && a.input == b.input;
}

void CheckAccepted(const Script& script, size_t text_size) {
  int previous_line = 0;
  for (const ScriptLine& line : script.lines) {
    Expect(line.line_number > previous_line);
    previous_line = line.line_number;
    Expect(line.count >= 1 && line.count <= voxflight::script::kMaxCount);
    Expect(line.input.mouse_x >= 0 && line.input.mouse_x <= voxflight::kMouseLargestX);
    Expect(line.input.mouse_y >= 0 && line.input.mouse_y <= voxflight::kMouseLargestY);
    // Every keystroke has a form, so any key is in range; one that is not there reads as none.
    if (!line.input.has_key) Expect(line.input.key.ascii == 0 && line.input.key.scan == 0);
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
  // Written back by the library's own writer, the header and every line read back the same.
  std::string again = voxflight::script::FormatHeader(result.script.header);
  for (const ScriptLine& line : result.script.lines) voxflight::script::AppendLine(line.count, line.input, again);
  const ParseResult reread = ParseScript(again);
  Expect(reread.ok() && reread.script.lines.size() == result.script.lines.size());
  Expect(reread.script.header.seed == result.script.header.seed);
  Expect(reread.script.header.no_mouse == result.script.header.no_mouse);
  for (size_t i = 0; i < reread.script.lines.size(); ++i) {
    Expect(SameInput(reread.script.lines[i], result.script.lines[i]));
  }
  return 0;
}
