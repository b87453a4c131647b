// Fuzz target: arbitrary bytes become a generator state and a run of frames of mouse, buttons and
// keys; the headless game plays them and every pass must keep the game's rules.
//
// Input layout (missing bytes read as 0):
//   byte 0      flags: bit 0 set = no mouse driver answers (the line-input path)
//   bytes 1..3  generator state after the start-up reseed (24 bits, little end first)
//   then frame records, each
//     control   bits 0..1 buttons (left, right); bits 2..4 keystrokes queued this frame (0..7);
//               bit 5 pointer out of range or far; bit 6 pointer moved by a delta instead of
//               placed; bit 7 a hold byte follows: the record holds for 1..256 frames
//     x lo, x hi, y   the pointer position or delta (see Pointer below)
//     [hold]
//     keystrokes: 0xFF then a scan code = an extended key; 0x80..0xFE = one of the game's own
//               keys (so they turn up often); 0x00..0x7F = that character code
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/program.h"
#include "fuzz/game_invariants.h"

namespace {

using voxflight::Game;
using voxflight::Machine;

constexpr int kMaxFrames = 200;  // keeps a run short; the long flight covers long games
constexpr int kCacheSlots = 8;

// The keys the game acts on, Escape and the line-input keys among them.
constexpr uint8_t kGameKeys[] = {'x', 'y', 'c', 'v', 'X', 'Y', 'C', 'V', 'm', ' ', '+', '-', '4', '6', '8', '2',
                                 27, 13, 8, 'a', '~', 127, 0};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool done() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

[[noreturn]] void Fail() { __builtin_trap(); }

void Require(const char* broken_rule) {
  if (broken_rule != nullptr) {
    std::fprintf(stderr, "broken rule: %s\n", broken_rule);
    Fail();
  }
}

// Started games by generator state: start-up takes milliseconds, a copy microseconds, and the
// mutator keeps the state bytes of an input more often than not.
class StartedGames {
 public:
  const Game& Get(uint32_t seed) {
    ++clock_;
    for (Slot& s : slots_) {
      if (s.game && s.seed == seed) {
        s.used = clock_;
        return *s.game;
      }
    }
    Slot* victim = &slots_[0];
    for (Slot& s : slots_) {
      if (!s.game) {
        victim = &s;
        break;
      }
      if (s.used < victim->used) victim = &s;
    }
    victim->game = std::make_unique<Game>();
    voxflight::StartUp(*victim->game, seed);
    if (victim->game->phase != voxflight::Phase::kRunning) Fail();
    Require(voxflight::robust::Check(*victim->game));
    victim->seed = seed;
    victim->used = clock_;
    return *victim->game;
  }

 private:
  struct Slot {
    std::unique_ptr<Game> game;
    uint32_t seed = 0;
    uint64_t used = 0;
  };
  Slot slots_[kCacheSlots];
  uint64_t clock_ = 0;
};

int WideValue(uint16_t v) {
  if (v == 0x7FFF) return INT32_MAX;
  if (v == 0x8000) return INT32_MIN;
  return static_cast<int16_t>(v) * 4099;
}

// Where the pointer goes: placed within the driver's ranges, placed anywhere (the driver must
// clamp), or moved by a small or a large delta.
void Pointer(Machine& machine, uint8_t control, uint16_t x, uint8_t y) {
  const bool far = (control & 0x20) != 0;
  const bool relative = (control & 0x40) != 0;
  const int wide_y = y == 0x7F ? INT32_MAX : y == 0x80 ? INT32_MIN : static_cast<int8_t>(y) * 300;
  if (relative && far) {
    machine.mouse.MoveBy(WideValue(x), wide_y);
  } else if (relative) {
    machine.mouse.MoveBy(static_cast<int8_t>(x & 0xFF), static_cast<int8_t>(y));
  } else if (far) {
    machine.mouse.SetPosition(WideValue(x), wide_y);
  } else {
    machine.mouse.SetPosition(x % 631, y % 200);
  }
}

void QueueKeys(Machine& machine, Reader& in, int count) {
  for (int k = 0; k < count; ++k) {
    const uint8_t b = in.Byte();
    if (b == 0xFF) {
      machine.keyboard.PushExtended(in.Byte());
    } else if (b >= 0x80) {
      machine.keyboard.PushChar(kGameKeys[(b - 0x80) % sizeof kGameKeys]);
    } else {
      machine.keyboard.PushChar(b);
    }
    // A full buffer drops the keystroke and says so; it never grows.
    if (machine.keyboard.pending() > voxflight::Keyboard::kCapacity) Fail();
  }
}

void Play(Game& game, Reader& in, const Game* pristine) {
  int frames = 0;
  bool running = true;
  while (running && frames < kMaxFrames && !in.done()) {
    const uint8_t control = in.Byte();
    const uint8_t x_low = in.Byte();
    const uint8_t x_high = in.Byte();
    const auto x = static_cast<uint16_t>(x_low | (x_high << 8));
    const uint8_t y = in.Byte();
    const int hold = (control & 0x80) != 0 ? in.Byte() + 1 : 1;
    Machine& machine = game.machine;
    Pointer(machine, control, x, y);
    machine.mouse.SetButtons((control & 1) != 0, (control & 2) != 0);
    QueueKeys(machine, in, (control >> 2) & 7);
    for (int h = 0; h < hold && running && frames < kMaxFrames; ++h, ++frames) {
      running = voxflight::Step(game);
      Require(voxflight::robust::Check(game));
    }
  }
  if (!running && voxflight::Step(game)) Fail();  // an ended game stays ended
  Require(voxflight::robust::Check(game));
  if (pristine != nullptr) Require(voxflight::robust::CheckConstants(game, *pristine));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static StartedGames started;
  // One working game for the whole process: the copy reuses its storage.
  static auto work = std::make_unique<Game>();
  Reader in(data, size);
  const uint8_t flags = in.Byte();
  uint32_t seed = 0;
  for (int shift = 0; shift < 24; shift += 8) seed |= uint32_t{in.Byte()} << shift;
  if ((flags & 1) != 0) {
    // Without a mouse start-up only prints and prompts, whatever the generator state.
    static const std::unique_ptr<Game> no_mouse = [] {
      auto game = std::make_unique<Game>();
      game->machine.mouse.set_present(false);
      voxflight::StartUp(*game, 0);
      if (game->phase != voxflight::Phase::kReadingLine) Fail();
      return game;
    }();
    *work = *no_mouse;
    Play(*work, in, nullptr);
  } else {
    const Game& pristine = started.Get(seed);
    *work = pristine;
    Play(*work, in, &pristine);
  }
  return 0;
}
