// Running a replay: every output opened before the game runs, the scripted passes, and what is
// written after each; every output whole or not there at all.
#include "frontends/headless/replay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>
#include <vector>

#include "frontends/common/flight_check.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette_pixels.h"
#include "frontends/common/png_file.h"
#include "frontends/common/same_file.h"
#include "frontends/common/state_log.h"
#include "frontends/headless/flight.h"

namespace voxflight::replay {
namespace {

namespace fs = std::filesystem;
using output::OutputFile;

std::string DumpName(int64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%05lld.raw", static_cast<long long>(frame));
  return name;
}

// "cannot write PATH: why" as OutputFile says it, with the kind of output named.
std::string Named(const std::string& kind, const std::string& error) {
  const std::string prefix = "cannot write ";
  return error.starts_with(prefix) ? prefix + kind + " " + error.substr(prefix.size()) : error;
}

// The names --dump writes: NNNNN.raw and palette.raw.
bool IsDumpFileName(const std::string& name) {
  static const std::regex kDumpFile("[0-9]{5,}\\.raw|palette\\.raw");
  return std::regex_match(name, kDumpFile);
}

// A file output: an option name, the word for it in messages, and its path ("-": standard output).
struct FileOutput {
  const char* option;
  const char* kind;
  const std::optional<std::string>& path;
};

// Every way two outputs (or an output and the script) could land on one file, found before the
// run. Returns "" or the line saying which.
std::string CheckPaths(const Options& o, const std::vector<FileOutput>& outputs) {
  int to_stdout = 0;
  for (const FileOutput& f : outputs) to_stdout += f.path && *f.path == kStandardStream ? 1 : 0;
  if (to_stdout > 1) return "--state and --png both go to standard output (-); at most one output can";
  if (o.dump_dir && *o.dump_dir == kStandardStream) return "--dump needs a folder; standard output (-) is not one";
  std::vector<files::NamedFile> named;
  for (const FileOutput& f : outputs) {
    if (f.path && *f.path != kStandardStream) named.push_back({f.option, *f.path, ""});
  }
  if (o.script_path && *o.script_path != kStandardStream) {
    named.push_back({"--script", *o.script_path, "the script it would read"});
  }
  if (std::string clash = files::FindSameFile(named); !clash.empty()) return clash;
  for (const FileOutput& a : outputs) {
    if (!a.path || *a.path == kStandardStream || files::IsSpecialFile(*a.path)) continue;
    const fs::path id = files::Identity(*a.path);
    if (o.dump_dir && id.parent_path() == files::Identity(*o.dump_dir) && IsDumpFileName(id.filename().string())) {
      return std::string(a.option) + " " + *a.path + " is a file --dump writes";
    }
  }
  return {};
}

std::unique_ptr<OutputFile> Open(const std::string& path) {
  return path == kStandardStream ? std::make_unique<OutputFile>(OutputFile::kStandardOutput)
                                 : std::make_unique<OutputFile>(path);
}

// Writes one dump file whole; "" or the line saying why not.
std::string Dump(OutputFile& file, const void* data, size_t size) {
  if (file.Write(data, size)) file.Commit();
  return Named("dump file", file.error());
}

std::string DumpFrame(const std::string& dir, int64_t frame, const Screen& screen) {
  OutputFile file(dir + "/" + DumpName(frame));
  return Dump(file, screen.framebuffer().data(), kFramebufferSize);
}

std::string DumpPalette(const std::string& dir, const Screen& screen) {
  uint8_t bytes[kPaletteEntries * 3];
  for (size_t i = 0; i < kPaletteEntries; ++i) {
    bytes[3 * i] = screen.palette()[i].red;
    bytes[3 * i + 1] = screen.palette()[i].green;
    bytes[3 * i + 2] = screen.palette()[i].blue;
  }
  OutputFile file(dir + "/palette.raw");
  return Dump(file, bytes, sizeof bytes);
}

// The frames an earlier run left in the dump folder, sorted; a shorter run would leave the rest
// of them beside its own, as if they were its frames.
std::vector<std::string> EarlierFrames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsDumpFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Makes the dump folder (not its parents) when it is missing. A folder holding frames is refused
// unless `replace`, which removes them. Returns "" or the reason.
std::string PrepareDumpFolder(const std::string& dir, bool replace, bool& made) {
  made = false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return "cannot use dump directory " + dir + ": not a directory";
    const std::vector<std::string> earlier = EarlierFrames(dir);
    if (earlier.empty()) return {};
    if (!replace) {
      return "--dump " + dir + " holds " + std::to_string(earlier.size()) + " frame files of an earlier run (" +
             earlier.front() + "...); give --replace-dump to remove them first, or another folder";
    }
    for (const std::string& name : earlier) {
      const std::string path = dir + "/" + name;
      if (::unlink(path.c_str()) != 0) return "cannot remove " + path + ": " + std::strerror(errno);
    }
    return {};
  }
  if (errno == ENOENT && ::mkdir(dir.c_str(), 0777) == 0) {
    made = true;
    return {};
  }
  return "cannot use dump directory " + dir + ": " + std::strerror(errno);
}

}  // namespace

int RunReplay(const Options& o, std::ostream& err) {
  // Everything that can be wrong with the arguments, the script or the outputs is found before
  // the game runs: status 2, one line, nothing written.
  Flight flight;
  if (const int status = LoadFlight(o.script_path, o.seed, o.no_mouse, flight, err); status != 0) return status;
  const std::vector<FileOutput> files = {{"--state", "state file", o.state_path}, {"--png", "picture", o.png_path}};
  if (std::string error = CheckPaths(o, files); !error.empty()) {
    err << "voxflight-replay: " << error << "\n";
    return 2;
  }
  auto refuse = [&](const std::string& error) {
    err << "voxflight-replay: " << error << "\n";
    return 2;
  };
  // Opening an output makes its temporary in the folder it is for, which proves the folder is
  // there and writable; the temporary goes again unless the run ends well.
  std::unique_ptr<OutputFile> state_file = o.state_path ? Open(*o.state_path) : nullptr;
  if (state_file && !state_file->ok()) return refuse(Named("state file", state_file->error()));
  std::unique_ptr<OutputFile> png_file = o.png_path ? Open(*o.png_path) : nullptr;
  if (png_file && !png_file->ok()) return refuse(Named("picture", png_file->error()));
  std::unique_ptr<OutputFile> first_dump;
  if (o.dump_dir) {
    bool made = false;
    if (std::string error = PrepareDumpFolder(*o.dump_dir, o.replace_dump, made); !error.empty()) return refuse(error);
    first_dump = std::make_unique<OutputFile>(*o.dump_dir + "/" + DumpName(0));
    if (!first_dump->ok()) {
      if (made) ::rmdir(o.dump_dir->c_str());
      return refuse(Named("dump file", first_dump->error()));
    }
  }

  std::unique_ptr<Game> game = StartFlight(flight, err);
  if (!game) return 1;
  auto fail = [&](const std::string& error) {
    err << "voxflight-replay: " << error << "\n";
    return 1;
  };
  if (first_dump) {
    if (std::string error = Dump(*first_dump, game->machine.screen.framebuffer().data(), kFramebufferSize);
        !error.empty()) {
      return fail(error);
    }
  }

  // The high-resolution picture tells the frame's 2-D layers from its landscape.
  game->keep_landscape = o.render_scale > 1;
  std::optional<state_log::Writer> state_log;
  if (state_file) state_log.emplace(*state_file);
  script::ScriptPlayer player(flight.script);
  script::CheckPlayer checks(flight.script);
  FrameInput input;
  bool running = game->phase == Phase::kRunning || game->phase == Phase::kReadingLine;
  int64_t pass = 0;
  while (running && player.Next(input)) {
    ApplyFrameInput(game->machine, input);
    const bool frame_pass = state_log::StepRunsFramePass(*game);
    running = Step(*game);
    ++pass;
    if (frame_pass && state_log && !state_log->Add(pass, *game)) return fail(Named("state file", state_file->error()));
    if (o.dump_dir) {
      if (std::string error = DumpFrame(*o.dump_dir, pass, game->machine.screen); !error.empty()) return fail(error);
    }
    // A recording this version flies differently stops at its first check that fails.
    if (!checks.AfterFrame(player.frame(), *game)) return fail(checks.difference());
  }
  if (!checks.AtEnd(player.frame())) return fail(checks.difference());

  if (o.dump_dir) {
    if (std::string error = DumpPalette(*o.dump_dir, game->machine.screen); !error.empty()) return fail(error);
  }
  if (png_file) {
    const int n = o.render_scale;
    std::vector<uint8_t> picture(static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(n * n));
    DrawPicture(*game, n, picture.data());
    std::vector<uint8_t> rgb;
    ToRgb(game->machine.screen.palette(), picture, rgb);
    std::vector<uint8_t> bytes;
    if (std::string error = png::Encode(kScreenWidth * n, kScreenHeight * n, rgb.data(), bytes); !error.empty()) {
      return fail("cannot write picture " + png_file->path() + ": " + error);
    }
    if (!png_file->Write(bytes.data(), bytes.size())) return fail(Named("picture", png_file->error()));
  }
  // The files go into place only once every one of them is written.
  if (state_file && !state_file->Commit()) return fail(Named("state file", state_file->error()));
  if (png_file && !png_file->Commit()) return fail(Named("picture", png_file->error()));
  return 0;
}

}  // namespace voxflight::replay
