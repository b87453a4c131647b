// The state hash over its fixed layout, and the checks compared while a recording plays.
#include "frontends/common/flight_check.h"

#include <cstring>

#include "app/program.h"

namespace voxflight::script {
namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

// The state's bytes as the hash takes them, one little-endian number at a time.
class LayoutHash {
 public:
  void Byte(uint8_t b) { hash_ = (hash_ ^ b) * kFnvPrime; }
  void U16(int16_t v) { Bytes(static_cast<uint16_t>(v), 2); }
  void U32(uint32_t v) { Bytes(v, 4); }
  void I32(int32_t v) { Bytes(static_cast<uint32_t>(v), 4); }
  void Span(std::span<const uint8_t> bytes) { hash_ = Fnv1a64(bytes, hash_); }
  uint64_t value() const { return hash_; }

 private:
  void Bytes(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  uint64_t hash_ = kFnvOffsetBasis;
};

}  // namespace

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
  for (const uint8_t b : bytes) hash = (hash ^ b) * kFnvPrime;
  return hash;
}

uint64_t StateHash(const Game& game) {
  const GameState& s = game.state;
  LayoutHash h;
  h.I32(s.player_x);
  h.I32(s.player_y);
  h.U16(s.heading);
  uint32_t move_bits = 0;  // the float's own bits (the page's library has no std::bit_cast)
  static_assert(sizeof move_bits == sizeof s.move_step);
  std::memcpy(&move_bits, &s.move_step, sizeof move_bits);
  h.U32(move_bits);
  for (const int16_t v : {s.turn_step, s.vertical_offset, s.view_mode, s.map_shown, s.laser_timer, s.seen_target,
                          s.last_target}) {
    h.U16(v);
  }
  h.Byte(static_cast<uint8_t>(s.message.size()));
  for (const char c : s.message) h.Byte(static_cast<uint8_t>(c));
  for (const int16_t v : {s.message_timer, s.mouse_left, s.mouse_right, s.mouse_x, s.mouse_y}) h.U16(v);
  h.Byte(static_cast<uint8_t>(s.key.size()));
  h.Byte(s.key.size() > 0 ? s.key[0] : 0);
  h.Byte(s.key.size() > 1 ? s.key[1] : 0);
  h.U16(s.map_dot_x);
  h.U16(s.map_dot_y);
  // Before start-up has placed them there are no targets.
  if (game.phase != Phase::kLoaded) {
    for (int i = 0; i <= s.last_target; ++i) {
      const Target& t = game.world.targets.targets[static_cast<size_t>(i)];
      for (const int32_t v : {t.x, t.y, t.dx, t.dy}) h.I32(v);
    }
  }
  h.U32(game.rng.state());
  h.Span(game.machine.screen.framebuffer());
  return h.value();
}

bool CheckPlayer::AfterFrame(int64_t frame, const Game& game) {
  if (differs()) return false;
  const std::vector<Check>& checks = script_->checks;
  if (next_ >= checks.size() || checks[next_].frame != frame) return true;
  const Check& check = checks[next_++];
  if (StateHash(game) != check.hash) {
    Differ(frame, "");
    return false;
  }
  ++checked_;
  return true;
}

bool CheckPlayer::AtEnd(int64_t frame) {
  if (differs()) return false;
  if (next_ >= script_->checks.size()) return true;
  // The flight ended (or its frames ran out) before a check it holds: the game took another way.
  Differ(frame, ", where the flight ends before its check at frame " + std::to_string(script_->checks[next_].frame));
  return false;
}

void CheckPlayer::Differ(int64_t frame, const std::string& how) {
  const MadeBy& made_by = script_->made_by;
  difference_ = "the recording ";
  if (!made_by.version.empty()) difference_ += "was made by voxflight " + made_by.version + " and ";
  difference_ += "differs from this version at frame " + std::to_string(frame) + how;
}

}  // namespace voxflight::script
