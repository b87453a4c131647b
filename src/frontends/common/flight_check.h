// A recording's check lines: the hash of the game's state after a frame, written as it is
// recorded and compared as it is played back, so that a recording played by a version that
// would fly it differently stops at the first frame it can tell, with one line saying so.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frontends/common/script.h"

namespace voxflight {
struct Game;
}

namespace voxflight::script {

// FNV-1a, 64 bits: offset basis 0xcbf29ce484222325, prime 0x100000001b3, over `bytes`,
// continuing from `hash`.
inline constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffsetBasis);

// The hash of the game's state after a frame: FNV-1a 64 over a fixed byte layout, each number
// little-endian in its own width, in this order: the state record's fields as declared (player_x,
// player_y int32; heading int16; move_step as its 32 IEEE bits; turn_step, vertical_offset,
// view_mode, map_shown, laser_timer, seen_target, last_target int16; the message as one length
// byte and its characters; message_timer, mouse_left, mouse_right, mouse_x, mouse_y int16; the
// key read as one length byte and its two bytes; map_dot_x, map_dot_y int16), then the targets
// 0..last_target (x, y, dx, dy int32 each), the generator's state (uint32), and the 64000
// palette indices of the picture. Nothing of the host goes in: the same state gives the same
// hash in every host and on every machine.
uint64_t StateHash(const Game& game);

// Compares a flight played back with its recording's checks, frame by frame.
class CheckPlayer {
 public:
  explicit CheckPlayer(const Script& script) : script_(&script) {}

  // After the host has played `frame` frames of the script: false (and the verdict in
  // difference()) when the check at that frame does not hold. Hashes only at a check's frame.
  bool AfterFrame(int64_t frame, const Game& game);
  // When the playing stops after `frame` frames: false when a check was never reached.
  bool AtEnd(int64_t frame);

  bool differs() const { return !difference_.empty(); }
  // One line: "the recording was made by voxflight 1.0 and differs from this version at frame 812".
  const std::string& difference() const { return difference_; }
  int checked() const { return checked_; }
  // Whether the script holds any check at all.
  bool has_checks() const { return !script_->checks.empty(); }

 private:
  void Differ(int64_t frame, const std::string& how);

  const Script* script_;
  size_t next_ = 0;
  int checked_ = 0;
  std::string difference_;
};

}  // namespace voxflight::script
