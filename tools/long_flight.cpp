// voxflight-long-flight: a long seeded random flight through every view mode, headless, with the
// game's rules checked after every pass and every heap allocation after start-up counted.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <memory>
#include <new>
#include <string_view>

#include "app/program.h"
#include "fuzz/game_invariants.h"
#include "render/cast_view.h"

// --- Every allocation of this program goes through here once counting is on. ---
namespace {

bool g_counting = false;
uint64_t g_allocations = 0;

void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counting) ++g_allocations;
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using voxflight::Game;
using voxflight::Machine;

constexpr const char* kUsage =
    "usage: voxflight-long-flight [--frames N] [--seed N]\n"
    "  --frames N  passes to fly, 1..4000000000 (default 1000000)\n"
    "  --seed N    seed of the flight plan and of the world, 0..4294967295 (default 1)\n";

// The flight plan's own generator (splitmix64), apart from the game's.
class PlanRandom {
 public:
  explicit PlanRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in 0..n-1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

constexpr uint8_t kGameKeys[] = {'x', 'y', 'c', 'v', 'X', 'Y', 'C', 'V', 'm', ' ', '+', '-', '4', '6', '8', '2'};

struct Tally {
  uint64_t frames_in_mode[9] = {};
  uint64_t hits = 0;
  uint64_t warnings = 0;
  uint64_t shots = 0;
  uint64_t keys_dropped = 0;
  uint64_t frames_map_hidden = 0;
  uint64_t mode_changes = 0;
};

// One leg of the flight: where the pointer stands and which buttons are held, for a while.
struct Leg {
  int frames_left = 0;
  bool relative = false;
  int x = voxflight::kMouseRestX;
  int y = voxflight::kMouseRestY;
  bool left = false;
  bool right = false;
};

void NewLeg(PlanRandom& r, Leg& leg) {
  leg.frames_left = 1 + r.Below(240);
  leg.relative = r.OneIn(8);
  if (leg.relative && r.OneIn(16)) {  // the largest deltas there are
    leg.x = r.OneIn(2) ? INT32_MAX : INT32_MIN;
    leg.y = r.OneIn(2) ? INT32_MAX : INT32_MIN;
  } else if (leg.relative) {  // drift, sometimes by far more than the range
    const int scale = r.OneIn(4) ? 5000 : 1;
    leg.x = (r.Below(41) - 20) * scale;
    leg.y = (r.Below(21) - 10) * scale;
  } else if (r.OneIn(10)) {  // anywhere at all: the driver clamps
    leg.x = static_cast<int>(static_cast<int32_t>(r.Next()));
    leg.y = static_cast<int>(static_cast<int32_t>(r.Next()));
  } else {
    leg.x = r.Below(631);
    leg.y = r.Below(200);
  }
  // Held for a whole leg, a button can carry the horizon from one limit to the other.
  leg.left = r.OneIn(4);
  leg.right = r.OneIn(4);
}

void Count(Tally& tally, bool accepted) {
  if (!accepted) ++tally.keys_dropped;
}

void QueueKeys(PlanRandom& r, Machine& machine, Tally& tally) {
  if (r.OneIn(2000)) {  // a burst longer than the buffer
    for (int k = 0; k < 20; ++k) Count(tally, machine.keyboard.PushChar(kGameKeys[8 + r.Below(8)]));
    return;
  }
  if (!r.OneIn(6)) return;
  const int kind = r.Below(20);
  if (kind < 8) {
    // Mode changes come rarely, so each mode is flown in long stretches, and in turn, so that
    // a few dozen changes visit them all.
    if (r.OneIn(25)) Count(tally, machine.keyboard.PushChar(kGameKeys[tally.mode_changes++ % 8]));
  } else if (kind < 16) {
    Count(tally, machine.keyboard.PushChar(kGameKeys[kind]));
  } else if (kind < 18) {
    uint8_t c = static_cast<uint8_t>(1 + r.Below(255));
    if (c == voxflight::kKeyEscape) c = '?';  // Escape ends the flight; it comes last
    Count(tally, machine.keyboard.PushChar(c));
  } else {
    Count(tally, machine.keyboard.PushExtended(static_cast<uint8_t>(r.Below(256))));
  }
}

bool ParseCount(const char* text, uint64_t max, uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || v > max) return false;
  out = v;
  return true;
}

int Broken(uint64_t frame, const char* rule) {
  std::fprintf(stderr, "voxflight-long-flight: frame %llu: %s\n", static_cast<unsigned long long>(frame), rule);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t frames = 1'000'000;
  uint64_t seed = 1;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    uint64_t* into = a == "--frames" ? &frames : a == "--seed" ? &seed : nullptr;
    const uint64_t max = a == "--frames" ? 4'000'000'000ULL : 0xFFFFFFFFULL;
    if (into == nullptr) {
      std::fprintf(stderr, "voxflight-long-flight: unknown argument '%s' (try --help)\n", argv[i]);
      return 2;
    }
    if (i + 1 >= argc || !ParseCount(argv[i + 1], max, *into) || (into == &frames && *into == 0)) {
      std::fprintf(stderr, "voxflight-long-flight: %s needs a whole number (try --help)\n", argv[i]);
      return 2;
    }
  }

  PlanRandom plan(seed);
  auto game = std::make_unique<Game>();
  voxflight::StartUp(*game, static_cast<uint32_t>(plan.Next() & voxflight::Random::kMask));
  if (game->phase != voxflight::Phase::kRunning) return Broken(0, "start-up did not reach the frame loop");
  const auto pristine = std::make_unique<Game>(*game);

  Tally tally;
  Leg leg;
  Machine& machine = game->machine;
  const char* broken = nullptr;
  uint64_t frame = 0;
  g_counting = true;
  const auto start = std::chrono::steady_clock::now();
  for (frame = 1; frame <= frames; ++frame) {
    if (leg.frames_left-- <= 0) NewLeg(plan, leg);
    if (leg.relative) {
      machine.mouse.MoveBy(leg.x, leg.y);
    } else {
      machine.mouse.SetPosition(leg.x, leg.y);
    }
    machine.mouse.SetButtons(leg.left, leg.right);
    if (frame < frames) {
      QueueKeys(plan, machine, tally);
      // Like a player, fire at whatever red shows under the crosshair now and then.
      if (machine.screen.ReadPixel(voxflight::kCrosshairColumn, voxflight::kCrosshairRow) == 255 && plan.OneIn(3)) {
        Count(tally, machine.keyboard.PushChar(' '));
      }
    } else {  // the last pass: whatever is still queued is dropped, and Escape ends the game
      machine.keyboard.Clear();
      machine.keyboard.PushChar(voxflight::kKeyEscape);
    }
    const int16_t laser_before = game->state.laser_timer;
    const bool running = voxflight::Step(*game);
    if ((broken = voxflight::robust::Check(*game)) != nullptr) break;
    if (frame % 4096 == 0 && (broken = voxflight::robust::CheckConstants(*game, *pristine)) != nullptr) break;
    const voxflight::GameState& s = game->state;
    ++tally.frames_in_mode[s.view_mode];
    if (s.map_shown == 0) ++tally.frames_map_hidden;
    if (laser_before == 0 && s.laser_timer == 1) ++tally.shots;
    // A message set in a pass is shown once in it, so 9 marks the pass that set it.
    if (s.message_timer == 9) ++(s.message == voxflight::kMessageTargetTerminated ? tally.hits : tally.warnings);
    if (running != (frame < frames)) {
      broken = running ? "Escape did not end the game" : "the game ended before Escape";
      break;
    }
  }
  const auto stop = std::chrono::steady_clock::now();
  g_counting = false;
  if (broken != nullptr) return Broken(frame, broken);
  if ((broken = voxflight::robust::CheckConstants(*game, *pristine)) != nullptr) return Broken(frame, broken);

  const double seconds = std::chrono::duration<double>(stop - start).count();
  std::printf("long flight: %llu frames, seed %llu, %.2f s, %.0f frames/s\n", static_cast<unsigned long long>(frames),
              static_cast<unsigned long long>(seed), seconds, static_cast<double>(frames) / seconds);
  std::printf("frames per view mode:");
  for (int m = 1; m <= 8; ++m) std::printf(" %d:%llu", m, static_cast<unsigned long long>(tally.frames_in_mode[m]));
  std::printf("\nmap hidden %llu frames; shots %llu, hits %llu, warnings %llu; keystrokes dropped by a full buffer %llu\n",
              static_cast<unsigned long long>(tally.frames_map_hidden), static_cast<unsigned long long>(tally.shots),
              static_cast<unsigned long long>(tally.hits), static_cast<unsigned long long>(tally.warnings),
              static_cast<unsigned long long>(tally.keys_dropped));
  std::printf("heap allocations after start-up: %llu\n", static_cast<unsigned long long>(g_allocations));
  if (g_allocations != 0) {
    std::fprintf(stderr, "voxflight-long-flight: the frame loop allocated %llu times\n",
                 static_cast<unsigned long long>(g_allocations));
    return 1;
  }
  for (int m = 1; m <= 8; ++m) {
    // Long flights must have seen every mode; a short one may legitimately miss one.
    if (frames >= 20000 && tally.frames_in_mode[m] == 0) return Broken(frame, "a view mode was never flown");
  }
  return 0;
}
