// The replay tool's command line, through CLI11, with one line for each mistake.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/cli_options.h"
#include "frontends/common/script.h"
#include "frontends/headless/replay.h"

namespace voxflight::replay {
namespace {

// The width counts the indent too: a description starting at column 20 has 80 characters a line.
constexpr size_t kHelpWidth = 100;
constexpr size_t kHelpColumn = 20;

// `text` in lines of at most `width` characters, each after `indent` blanks.
std::string Wrap(std::string_view text, size_t indent, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    // Only blanks separate words. Two blanks in a row give an empty word, which still adds its
    // joining blank below, so double spacing inside a line survives.
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the blank that would join the word to the line. An empty line takes any word, so
    // one longer than the width stays whole and overruns instead of looping or being cut.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // After the last word this is one past the text's size, which ends the loop.
    start = end + 1;
  }
  if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
  return out;
}

// Options with their value's name and a wrapped description below.
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool) const override {
    std::string head = "  " + opt->get_name(false, true);
    // A flag has type size 0 and takes no value, so it gets no value name.
    if (opt->get_type_size() != 0) {
      const std::string type = opt->get_type_name();
      // CLI11 appends the validators' descriptions to the type name after a colon; the cut keeps
      // just the name, such as N for --render-scale. Without a colon, find gives npos and the
      // whole name stays.
      head += " " + type.substr(0, type.find(':'));
    }
    const std::string description = Wrap(opt->get_description(), kHelpColumn, kHelpWidth);
    // A short head shares the description's first line. That line begins with 20 blanks, so
    // dropping as many characters as the head has keeps the text at column 20: "  --script FILE"
    // is 15 long and leaves 5 blanks. The 2 guarantees a gap of at least two blanks; a longer head
    // gets a line of its own.
    if (head.size() + 2 <= kHelpColumn) return head + description.substr(head.size());
    return head + "\n" + description;
  }
};

// Joined from pieces so that the mouse limits and key forms come from the constants in use
// elsewhere. The indent of 11 puts the wrapped key forms under "one of:".
const std::string kFooter = std::string(R"(
A script has one line per run of identical frames: COUNT MOUSE_X MOUSE_Y BUTTONS KEY
  COUNT    frames, 1..1000000000
  MOUSE_X  0..)" + std::to_string(kMouseLargestX) + ", MOUSE_Y 0.." + std::to_string(kMouseLargestY) + " (" +
                               std::to_string(kMouseRestX) + " " + std::to_string(kMouseRestY) + R"( is the centre)
  BUTTONS  - (none), L, R or LR
  KEY      one of:
)") + Wrap(script::kKeyForms, 11, kHelpWidth) + R"(
# starts a comment. Comment lines before the first frame line may say "# seed N" (the seed when
no --seed is given; a --seed that differs is an error), "# no-mouse" (as --no-mouse) and
"# voxflight VERSION format N" (what wrote a recording). A recording's "# check FRAME HASH" lines
hold the state hash after FRAME frames; a replay that does not reach the same state stops there.
  # seed 4242
  50 320 40 - none
  1 320 100 - y
  1 320 100 - code:35

Exit status: 0 normal end; 1 start-up failed, an output could not be written (no partial file
is left) or the flight differs from a check line; 2 a bad argument, script or output path, found
before the game runs.
)";

// An option given where a value should be ("--script --png x") means the value was left out.
const CLI::Validator kNotAnOption(
    [](std::string& value) { return value.starts_with("--") ? std::string("needs a value") : std::string(); },
    "", "not an option");

// The status after --help or --version: 0 once the text is out, 1 (and a line) when standard
// output would not take it (a full disk, a closed pipe).
int Written(std::ostream& out, std::ostream& err) {
  // Cleared first so that an error left by some earlier call is not given as the reason. The flush
  // pushes out buffered text, and its result also shows a failure of the writes before it, as the
  // stream stays failed.
  errno = 0;
  if (out.flush()) return 0;
  err << "voxflight-replay: cannot write to standard output" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "")
      << "\n";
  return 1;
}

}  // namespace

// Returns -1 when the game should run, else the exit status to end with: 0 or 1 after --help or
// --version, 2 for a bad argument. CLI11 stores values straight into `o`, so after a 2 it may be
// partly filled.
int ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out, std::ostream& err) {
  CLI::App app("Runs the game headless on scripted input and writes what it shows.", "voxflight-replay");
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("voxflight-replay ") + VOXFLIGHT_VERSION);
  CLI::Option* seed = cli::AddSeedOption(app, o.seed);
  // This tool's own wording, naming the script's seed ahead of the clock, the order in which
  // LoadFlight and StartFlight settle it.
  seed->description("generator state after the start-up reseed, 0.." + std::to_string(kLargestSeed) +
                    " (default: the script's '# seed N', else the clock)");
  app.add_flag("--no-mouse", o.no_mouse, "the mouse reset finds no driver: the no-mouse path runs (as a script's '# no-mouse')");
  // Collected for cli::Describe, which gets them to word a parse error.
  std::vector<const CLI::Option*> values = {seed};
  // kNotAnOption refuses only values that start with two dashes, so a lone - still gets through
  // for standard input.
  values.push_back(app.add_option("--script", o.script_path,
                                  "the input of each frame pass (- for standard input); without it, start-up only")
                       ->type_name("FILE")
                       ->check(kNotAnOption));
  CLI::Option* dump = app.add_option("--dump", o.dump_dir,
                                     "the framebuffer after start-up (00000.raw) and after every pass (NNNNN.raw), "
                                     "then palette.raw; DIR is made if missing, its parent is not; a DIR that "
                                     "holds such files already is refused")
                          ->type_name("DIR")
                          ->check(kNotAnOption);
  values.push_back(dump);
  // needs() makes --replace-dump without --dump a parse error.
  app.add_flag("--replace-dump", o.replace_dump, "remove the frame files already in the --dump DIR first")->needs(dump);
  values.push_back(app.add_option("--state", o.state_path, "one JSON line of game state per frame pass (- for standard output)")
                       ->type_name("FILE")
                       ->check(kNotAnOption));
  CLI::Option* png =
      app.add_option("--png", o.png_path, "the last picture as a 320x200 PNG (- for standard output)")
          ->type_name("FILE")
          ->check(kNotAnOption);
  values.push_back(png);
  // A scale of 3 gives a 960x600 picture. A number out of range, or the option without --png,
  // fails in the parse.
  app.add_option("--render-scale", o.render_scale,
                 "the --png picture at 320N x 200N, the landscape drawn again at that size under the frame's "
                 "map, beams and text (1..9; 1, the default, is the game's own frame)")
      ->type_name("N")
      ->check(CLI::Range(1, kLargestRenderScale))
      ->needs(png);
  CLI::Option* timedemo =
      app.add_option("--timedemo", o.timedemo_path,
                     "play FILE (a script or recording) as fast as it goes, write nothing, and print frames, "
                     "seconds, frames per second, the median and the 99th-percentile frame time")
          ->type_name("FILE")
          ->check(kNotAnOption);
  values.push_back(timedemo);
  CLI::Option* verify =
      app.add_option("--verify", o.verify_path,
                     "play the recording FILE against its check lines, write nothing, and print frames, seconds, "
                     "hits and the verdict; exit status 0 when every check holds, 1 when one does not or it has none")
          ->type_name("FILE")
          ->check(kNotAnOption);
  values.push_back(verify);
  // Taken as three strings because the option mixes two paths and a number; SIZE is checked after
  // the parse.
  std::vector<std::string> thumbnail_args;
  CLI::Option* thumbnail =
      app.add_option("--thumbnail", thumbnail_args,
                     "write a PNG of the recording IN to OUT for a file manager: the picture a minute in (or "
                     "at the end), SIZE pixels wide (1.." + std::to_string(kLargestThumbnail) + ") and 3/4 as high")
          ->type_name("IN OUT SIZE")
          ->expected(3)
          ->check(kNotAnOption);
  values.push_back(thumbnail);
  // excludes() works both ways in CLI11, so each later list leaves out the modes already paired
  // above it. It looks the names up among the options added so far and throws for an unknown one,
  // so these loops must follow the add_option calls. --seed and --no-mouse stay allowed with each
  // mode.
  for (const char* name : {"--script", "--dump", "--state", "--png", "--verify", "--thumbnail"}) timedemo->excludes(name);
  for (const char* name : {"--script", "--dump", "--state", "--png", "--thumbnail"}) verify->excludes(name);
  for (const char* name : {"--script", "--dump", "--state", "--png"}) thumbnail->excludes(name);

  try {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must come before the general one, or they would end as mistakes with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return Written(out, err);
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return Written(out, err);
  } catch (const CLI::ParseError& e) {
    // One line for one mistake; the usage is a --help away.
    err << "voxflight-replay: " << cli::Describe(e, app, values) << " (see voxflight-replay --help)\n";
    return 2;
  }
  // expected(3) leaves either no strings or a full set, so a non-empty list has indexes 0 to 2.
  if (!thumbnail_args.empty()) {
    int64_t size = 0;
    // Digits only: "007" reads as 7, while "+7", "7px" and "0" are refused. `size` is set only
    // when in range, which keeps the narrowing to int below within kLargestThumbnail.
    if (!IsWholeNumberIn(thumbnail_args[2], 1, kLargestThumbnail, size)) {
      err << "voxflight-replay: --thumbnail SIZE '" << thumbnail_args[2] << "' is not a whole number from 1 to "
          << kLargestThumbnail << " (try --help)\n";
      return 2;
    }
    o.thumbnail = Thumbnail{thumbnail_args[0], thumbnail_args[1], static_cast<int>(size)};
  }
  // Negative, so that main's test for a status of 0 or more falls through to the chosen mode.
  return -1;
}

}  // namespace voxflight::replay
