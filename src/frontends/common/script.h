// Replay scripts and recordings: the input of each frame pass, one line per run of identical
// frames ("COUNT MOUSE_X MOUSE_Y BUTTONS KEY"), read, written and played back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/frame_input.h"
#include "platform/keyboard.h"

namespace voxflight {
struct Game;
}

namespace voxflight::script {

inline constexpr size_t kMaxScriptBytes = 8u << 20;
inline constexpr size_t kMaxLineLength = 4096;
inline constexpr int64_t kMaxCount = 1'000'000'000;
// The format a recorder writes: 1 is a script without a version line (and without checks), 2
// adds the version line "# voxflight VERSION format 2" and the check lines "# check FRAME HASH".
inline constexpr int kFormatVersion = 2;
// A recorder writes a check line every this many frames (a second of the frame loop), and one
// after the last frame.
inline constexpr int64_t kCheckInterval = 70;
// The version of the program that this build is, as a recording's version line names it.
extern const char* const kProgramVersion;

// What the comment lines before the first frame line say about the flight: "# seed N" (the
// generator state after the start-up reseed) and "# no-mouse" (the mouse reset finds no driver).
struct Header {
  std::optional<uint32_t> seed;
  int seed_line = 0;  // the line "# seed N" is on; 0 without one
  bool no_mouse = false;
};

// "# voxflight VERSION format N", the header line naming the program and format that wrote a
// recording: empty and 1 without that line.
struct MadeBy {
  std::string version;
  int format = 1;
  // "# round FRAMES": a round with a score, its length in frames; 0 for a free flight.
  int64_t round_frames = 0;
};

// "# check FRAME HASH" after the frame lines: the state hash (16 hex digits) the game had after
// FRAME frames when the recording was made.
struct Check {
  int line_number = 0;
  int64_t frame = 0;
  uint64_t hash = 0;
};

struct ScriptLine {
  int line_number = 0;
  int64_t count = 0;  // frame passes this line holds
  FrameInput input;
};

struct Script {
  Header header;
  MadeBy made_by;
  std::vector<ScriptLine> lines;
  std::vector<Check> checks;  // by rising frame
  // Frame passes over all lines.
  int64_t frames() const;
};

struct ParseResult {
  Script script;
  std::string error;  // empty when the script is good; otherwise "line N: ..."
  bool ok() const { return error.empty(); }
};

// The one reading of a script for every host. Refused: a text over kMaxScriptBytes, any control
// character but the tab (and a CRLF's CR), bytes past ASCII outside a comment, a comment that is
// not UTF-8, a header line ("# seed", "# no-mouse", "# voxflight V format N") after the first
// frame line, a format newer than kFormatVersion, and a check line before the first frame line,
// not naming a later frame than the check before it, or without 16 hex digits. Skipped: a
// byte-order mark at the start.
ParseResult ParseScript(std::string_view text);

// A seed the host was given (the command line's --seed, the page's ?seed=) against the script's
// '# seed': "" when they agree or either is missing, else the line refusing it, as in "--seed 6
// disagrees with the recording's '# seed 5' (x.txt line 1); leave out --seed or give the same".
// `option` is "--seed" or "?seed="; `kind` "script" or "recording"; `name` may be empty.
std::string SeedDisagreement(std::optional<uint32_t> given, std::string_view option, const Header& header,
                             std::string_view kind, std::string_view name);

// Every way of writing a key, for --help and error messages.
extern const char* const kKeyForms;

// The shortest key form that reads back as exactly this keystroke, character and scan code:
// "space", "esc", "enter", one printable character, "ext:S", "code:C" or "code:C/scan:S".
// A fixed buffer, so that a recorder can format keys without allocating.
struct KeyForm {
  std::array<char, 24> chars{};
  size_t size = 0;
  std::string_view view() const { return {chars.data(), size}; }
};
KeyForm FormatKey(const Keystroke& key);

// The keystroke a PC keyboard's buffer holds for a typed character, as the hosts push it: Space,
// Escape, Enter, Backspace and Tab with their keys' scan codes (so that a recording names them
// "space", "esc", "enter"), every other character with scan 0, as the one-character form reads
// (its scan code would depend on the keyboard's layout). The game reads a scan code only for an
// extended key, so either way it sees the same character.
Keystroke TypedKeystroke(uint8_t ascii);

// The header comment lines for `header` ("# seed N", "# no-mouse", then the version line when
// `made_by` names a version), each with its newline.
std::string FormatHeader(const Header& header, const MadeBy& made_by = {});
// Appends one script line for `count` (1..kMaxCount) frames of `input`, with its newline.
// Allocates only when `out` has no room left.
void AppendLine(int64_t count, const FrameInput& input, std::string& out);
// Appends the check line for `frame` and `hash`, with its newline, allocating as AppendLine.
void AppendCheck(int64_t frame, uint64_t hash, std::string& out);

// Writes a flight as a script while it is flown: one FrameInput per frame in, one line per run
// of identical frames out. Once started it allocates nothing per frame: the text goes into a
// buffer reserved up front, and either stays in memory or is handed to a sink a block at a time.
class ScriptRecorder {
 public:
  // Takes a block of finished text; false when it could not be written.
  using Sink = std::function<bool(std::string_view)>;

  // The whole script stays in memory (text()); `reserve_bytes` are set aside at the start, and
  // past them the buffer grows as a string does, now and then, never per frame.
  explicit ScriptRecorder(const Header& header, size_t reserve_bytes = size_t{1} << 20);
  // The script goes to `sink` in blocks of a few KiB as runs end, and the rest at Finish().
  ScriptRecorder(const Header& header, Sink sink);

  // The header always names this program and its format (kProgramVersion, kFormatVersion).
  // The input of the next frame.
  void Add(const FrameInput& input);
  // After a host's step: a check line with the game's state hash when kCheckInterval frames
  // have passed since the last one (a step of the no-mouse line input may hold several
  // frames, so the check is at the first step past the mark).
  void CheckAfterStep(const Game& game);
  // After the last step: a check line for the end, unless one stands at this frame already.
  void CheckAtEnd(const Game& game);
  // Before the first frame: the header says the flight is a round of `frames` frames.
  void MarkRound(int64_t frames);
  // Ends the open run and hands what is left to the sink. False when any write to the sink
  // failed. Recording may go on after it; the next frame starts a new run.
  bool Finish();
  // The recording reached kMaxScriptBytes, the most any host reads back: it holds the frames up
  // to there, whole, and takes no more.
  bool full() const { return full_; }

  // The text so far without the open run (in memory; with a sink, only what is not yet handed over).
  const std::string& text() const { return buffer_; }
  // The whole script so far, open run included (memory only).
  std::string Snapshot() const;
  int64_t frames() const { return frames_; }  // recorded, up to the cap
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kBlockBytes = 8192;
  void CloseRun();
  void Hand();
  void WriteCheck(const Game& game);

  Sink sink_;
  std::string buffer_;
  FrameInput run_input_;
  int64_t run_count_ = 0;
  int64_t frames_ = 0;
  size_t bytes_ = 0;  // of the whole script so far, without the open run
  bool ok_ = true;
  bool full_ = false;
  int64_t last_check_ = 0;  // the frame of the last check line
};

// Walks a script frame by frame (the script must outlive it).
class ScriptPlayer {
 public:
  explicit ScriptPlayer(const Script& script) : script_(&script) {}
  // The input of the next frame; false once every frame has been given.
  bool Next(FrameInput& input);
  int64_t frame() const { return frame_; }  // frames given so far

 private:
  const Script* script_;
  size_t line_ = 0;
  int64_t used_ = 0;  // frames given from the current line
  int64_t frame_ = 0;
};

}  // namespace voxflight::script
