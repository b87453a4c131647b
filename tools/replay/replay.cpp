// Running a replay: start-up, the scripted passes, and what is written after each.
#include "replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/program.h"
#include "frontends/headless/headless.h"
#include "script.h"

namespace voxflight::replay {

// Turns a command line into an Options value, then plays a script into a headless game and records
// the outcome. RunReplay loads the script and opens its outputs ahead of StartUp. After that it
// applies a line's input, steps the game and writes state and framebuffer, pass by pass, until the
// script or the game ends. Helpers hand back an error string in which empty means success, and the
// pass number ties a frame file to its state line.
const char* const kUsage =
    "usage: voxflight-replay [--seed STATE] [--no-mouse] [--script FILE] [--dump DIR] [--state FILE] [--png FILE]\n"
    "  --seed STATE   generator state after the start-up reseed, 0..16777215 (default: the clock)\n"
    "  --no-mouse     the mouse reset finds no driver: the no-mouse path runs\n"
    "  --script FILE  the input of each frame pass (- for standard input); without it, start-up only\n"
    "  --dump DIR     framebuffer after start-up and after every pass, then the palette\n"
    "  --state FILE   one JSON line of game state per frame pass\n"
    "  --png FILE     the last picture as a 320x200 PNG\n"
    "  --help, --version\n";

// Arguments are read left to right, and a repeated option keeps its last value. --help does not
// end the parse, so an unknown word after it is still an error. On failure the fields set by
// earlier arguments stay set.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // On success this moves i onto the value, so the loop's own ++i then lands on the next option.
    // A lone - passes, which --script needs for standard input.
    auto value = [&](std::optional<std::string>& into) {
      // An option in the place of the value means the value was left out.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--no-mouse") {
      o.no_mouse = true;
    } else if (a == "--seed") {
      std::optional<std::string> v;
      if (!value(v)) return false;
      uint64_t n = 0;
      // Nine digits cannot overflow n. After a non-digit or an overlong text n may have wrapped,
      // but digits is false by then and the value goes unused. 16777216 has eight digits and fails
      // on the range instead.
      bool digits = v->size() <= 9;
      for (char c : *v) {
        if (c < '0' || c > '9') digits = false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      if (!digits || n > 16777215) {
        error = "--seed '" + *v + "' is not a whole number from 0 to 16777215";
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--script") {
      if (!value(o.script_path)) return false;
    } else if (a == "--dump") {
      if (!value(o.dump_dir)) return false;
    } else if (a == "--state") {
      if (!value(o.state_path)) return false;
    } else if (a == "--png") {
      if (!value(o.png_path)) return false;
    } else {
      error = "unknown argument '" + a + "'";
      return false;
    }
  }
  return true;
}

namespace {

std::string Json(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Builds one JSON object on a line of its own. The frame entry has no comma before it and field
// puts one in front of its name, so a new field can go anywhere after frame.
std::string StateLine(int64_t frame, const Game& game) {
  const GameState& s = game.state;
  std::string line = "{\"frame\":" + std::to_string(frame);
  auto field = [&](const char* name, long long v) { line += std::string(",\"") + name + "\":" + std::to_string(v); };
  field("player_x", s.player_x);
  field("player_y", s.player_y);
  field("heading", s.heading);
  field("vertical_offset", s.vertical_offset);
  field("view_mode", s.view_mode);
  field("map_shown", s.map_shown);
  field("laser_timer", s.laser_timer);
  field("seen_target", s.seen_target);
  line += ",\"message\":" + Json(s.message);
  field("message_timer", s.message_timer);
  field("map_dot_x", s.map_dot_x);
  field("map_dot_y", s.map_dot_y);
  line += ",\"targets\":[";
  // last_target is an index, not a count: 2 writes three targets and a negative value writes an
  // empty list. In phase kLoaded the list stays empty whatever last_target holds.
  for (int i = 0; i <= s.last_target && game.phase != Phase::kLoaded; ++i) {
    const Target& t = game.world.targets.targets[static_cast<size_t>(i)];
    if (i > 0) line += ',';
    line += '[';
    line += std::to_string(t.x);
    line += ',';
    line += std::to_string(t.y);
    line += ',';
    line += std::to_string(t.dx);
    line += ',';
    line += std::to_string(t.dy);
    line += ']';
  }
  line += "]";
  field("rng", game.rng.state());
  return line + "}\n";
}

class Dumper {
 public:
  explicit Dumper(std::string dir) : dir_(std::move(dir)) {}
  std::string Frame(int64_t n, const Screen& screen) {
    char name[32];
    // Leading zeros keep the names in pass order when sorted, up to 99999: pass 7 gives 00007.raw.
    std::snprintf(name, sizeof name, "%05lld.raw", static_cast<long long>(n));
    return Write(name, screen.framebuffer().data(), kFramebufferSize);
  }
  std::string Palette(const Screen& screen) {
    uint8_t bytes[kPaletteEntries * 3];
    for (size_t i = 0; i < kPaletteEntries; ++i) {
      // Entry 2 fills bytes 6 to 8.
      bytes[3 * i] = screen.palette()[i].red;
      bytes[3 * i + 1] = screen.palette()[i].green;
      bytes[3 * i + 2] = screen.palette()[i].blue;
    }
    return Write("palette.raw", bytes, sizeof bytes);
  }

 private:
  std::string Write(const char* name, const uint8_t* data, size_t size) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first in the test so the file is closed even after a short write. It can fail
    // too, when buffered bytes cannot be written out.
    if (std::fclose(f) != 0 || !ok) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
  }
  std::string dir_;
};

}  // namespace

int RunReplay(const Options& o, std::ostream& err) {
  // Everything that can be wrong with the arguments or the script is found before the game runs.
  Script script;
  if (o.script_path) {
    std::string text, error;
    if (!ReadScriptFile(*o.script_path, text, error)) {
      err << "voxflight-replay: " << error << "\n";
      return 2;
    }
    ParseResult parsed = ParseScript(text);
    if (!parsed.ok()) {
      err << "voxflight-replay: " << *o.script_path << ": " << parsed.error << "\n";
      return 2;
    }
    script = std::move(parsed.script);
  }
  std::optional<Dumper> dumper;
  if (o.dump_dir) {
    std::error_code ec;
    // The result is judged by ec, as the return value is also false when the directory already
    // exists.
    std::filesystem::create_directories(*o.dump_dir, ec);
    if (ec || !std::filesystem::is_directory(*o.dump_dir)) {
      err << "voxflight-replay: cannot use dump directory " << *o.dump_dir << ": "
          << (ec ? ec.message() : "not a directory") << "\n";
      return 2;
    }
    dumper.emplace(*o.dump_dir);
  }
  std::ofstream state_file;
  if (o.state_path) {
    state_file.open(*o.state_path, std::ios::binary | std::ios::trunc);
    if (!state_file) {
      err << "voxflight-replay: cannot write state file " << *o.state_path << ": " << std::strerror(errno) << "\n";
      return 2;
    }
  }

  auto game = std::make_unique<Game>();
  // Set before StartUp, so that start-up already runs with the chosen mouse.
  game->machine.mouse.set_present(!o.no_mouse);
  // The optional is tested, not its value, so --seed 0 means state 0 and not the clock.
  StartUp(*game, o.seed ? *o.seed : SeedFromClock(SystemClock()));
  if (game->phase == Phase::kFailed) {
    err << "voxflight-replay: start-up failed: " << game->startup_error << "\n";
    return 1;
  }
  auto check = [&](const std::string& error) {
    if (!error.empty()) err << "voxflight-replay: " << error << "\n";
    return error.empty();
  };
  if (dumper && !check(dumper->Frame(0, game->machine.screen))) return 1;

  int64_t pass = 0;
  // In any other phase no pass runs, yet the palette and PNG asked for are still written.
  bool running = game->phase == Phase::kRunning || game->phase == Phase::kReadingLine;
  for (const ScriptLine& line : script.lines) {
    for (int64_t k = 0; k < line.count && running; ++k) {
      ApplyFrameInput(game->machine, line.input);
      // Taken before Step, which may change the phase. A pass begun in kReadingLine still raises
      // the pass number and dumps a frame but gives no state line, so frame numbers in the state
      // file can jump, as from 2 to 4.
      const bool frame_pass = game->phase == Phase::kRunning;
      running = Step(*game);
      ++pass;
      if (frame_pass && state_file) state_file << StateLine(pass, *game);
      if (dumper && !check(dumper->Frame(pass, game->machine.screen))) return 1;
    }
    // Script lines left over when the game ends are dropped without an error.
    if (!running) break;
  }
  if (state_file) {
    state_file.flush();
    if (!state_file) {
      err << "voxflight-replay: cannot write state file " << *o.state_path << "\n";
      return 1;
    }
  }
  if (dumper && !check(dumper->Palette(game->machine.screen))) return 1;
  if (o.png_path && !check(WritePng(*o.png_path, game->machine.screen))) return 1;
  return 0;
}

}  // namespace voxflight::replay
