// The replay tool: runs the game headless on a script and records frames, state and pictures,
// or times a flight (--timedemo).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace voxflight::replay {

// --thumbnail IN OUT SIZE.
struct Thumbnail {
  std::string in;
  std::string out;
  int size = 0;  // the picture's width, 1..kLargestThumbnail; its height is 3/4 of it
};
inline constexpr int kLargestThumbnail = 1024;
// The frame a thumbnail shows: a minute into the flight, or its last when it is shorter, so that
// a file manager waits at most for a minute's frames of any recording.
inline constexpr int64_t kThumbnailFrame = 70 * 60;

struct Options {
  std::optional<uint32_t> seed;
  bool no_mouse = false;
  std::optional<std::string> script_path;
  std::optional<std::string> dump_dir;
  bool replace_dump = false;  // frames already in dump_dir are removed first, not refused
  std::optional<std::string> state_path;
  std::optional<std::string> png_path;
  int render_scale = 1;  // the --png picture at 320 * N x 200 * N; 1 is the game's own frame
  std::optional<std::string> timedemo_path;
  std::optional<std::string> verify_path;
  std::optional<Thumbnail> thumbnail;
};

// "-" for an output: standard output; for the script: standard input.
inline constexpr const char* kStandardStream = "-";

// Parses the command line into `options`. Returns -1 when the tool should run, otherwise the
// exit status: 0 after --help or --version (printed to `out`), 2 after one line on `err`.
int ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err);

// Runs the whole tool; returns the exit status (0 normal end, 1 start-up or output failure,
// 2 bad argument, script or output path, found before the game runs). Messages go to `err`.
int RunReplay(const Options& options, std::ostream& err);

// Plays the flight as fast as it goes, writes nothing, and prints its timing to `out`.
int RunTimedemo(const Options& options, std::ostream& out, std::ostream& err);

// Plays a recording against its check lines and prints its frames, seconds, hits and the
// verdict to `out`: 0 when every check holds, 1 when one does not (or there are none), 2 for a
// file that cannot be read.
int RunVerify(const Options& options, std::ostream& out, std::ostream& err);

// Writes the thumbnail of options.thumbnail->in as a PNG: the picture at kThumbnailFrame (or
// the flight's last), averaged down to SIZE x SIZE*3/4. 0, 1 (a failed run or write), 2 (a bad
// recording or output path).
int RunThumbnail(const Options& options, std::ostream& err);

}  // namespace voxflight::replay
