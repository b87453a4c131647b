// The state log: one JSON object per line for each frame pass, the game's state after it.
//
// Keys in this order: frame, player_x, player_y, heading, vertical_offset, view_mode, map_shown,
// laser_timer, seen_target, message, message_timer, map_dot_x, map_dot_y, targets (an array of
// [x, y, dx, dy]), rng. `frame` counts the host's Step calls since start-up, the first being 1;
// a step taken while the no-mouse line input reads keys counts but writes no line, so a log
// holds a line for exactly the steps that ran a pass of the frame loop.
#pragma once

#include <cstdint>
#include <string>

#include "app/program.h"
#include "frontends/common/output_file.h"

namespace voxflight::state_log {

// The line for the state after step `frame`, with its newline.
std::string Line(int64_t frame, const Game& game);

// True when the next Step runs a pass of the frame loop, i.e. when it gets a line.
inline bool StepRunsFramePass(const Game& game) { return game.phase == Phase::kRunning; }

// Writes the lines into a file written whole or not at all (the caller commits it).
class Writer {
 public:
  explicit Writer(output::OutputFile& file) : file_(file) {}
  // Appends the line for step `frame`; false once the file has failed.
  bool Add(int64_t frame, const Game& game) { return file_.Write(Line(frame, game)); }

 private:
  output::OutputFile& file_;
};

}  // namespace voxflight::state_log
