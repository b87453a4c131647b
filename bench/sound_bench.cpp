// The sound mixer's cost per second of sound, as the window's audio thread and the page's
// worklet feed run it: 10 ms blocks at 48 kHz.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_mixer.h"

namespace voxflight::bench {
namespace {

constexpr size_t kBlock = kSoundRate / 100;
constexpr int kBlocksPerSecond = 100;

// One second of sound a iteration. `busy`: a busy flight, the wind at 0.8 under a shot every
// 0.15 s and a hit every 0.5 s, several voices sounding at once; otherwise the wind alone.
void BM_MixSecond(benchmark::State& bs) {
  const bool busy = bs.range(0) != 0;
  auto bank = std::make_unique<SoundBank>();
  auto mixer = std::make_unique<SoundMixer>(*bank);
  mixer->PostGain(0.7F);
  std::array<float, kBlock> out{};
  int block = 0;
  for (auto _ : bs) {
    for (int b = 0; b < kBlocksPerSecond; ++b, ++block) {
      SoundEvents events;
      events.wind = 0.8F;
      if (busy && block % 15 == 0) events.Add(SoundEffect::kShot);
      if (busy && block % 50 == 0) events.Add(SoundEffect::kHit);
      mixer->PostEvents(events);
      mixer->Mix(out.data(), out.size());
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_MixSecond)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Making every effect at start-up.
void BM_SynthesiseEffects(benchmark::State& bs) {
  for (auto _ : bs) {
    auto bank = std::make_unique<SoundBank>();
    benchmark::DoNotOptimize(bank.get());
  }
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxflight::bench
