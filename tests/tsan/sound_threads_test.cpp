// The frame loop and the audio thread at once, built with ThreadSanitizer: the ring hands every
// command over in order and the mixer races with nothing while one thread posts and the other
// mixes. Plain main: the test is its own program.
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "frontends/common/sound_mixer.h"
#include "frontends/common/sound_ring.h"

namespace {

int RingKeepsOrder() {
  constexpr int kItems = 200000;
  auto ring = std::make_unique<voxflight::SpscRing<int, 64>>();
  std::thread producer([&] {
    for (int i = 0; i < kItems;) {
      if (ring->Push(i)) ++i;
    }
  });
  int expected = 0;
  int wrong = 0;
  while (expected < kItems) {
    if (const auto item = ring->Pop()) {
      if (*item != expected) ++wrong;
      ++expected;
    }
  }
  producer.join();
  if (wrong != 0) std::fprintf(stderr, "FAIL: %d items out of order\n", wrong);
  return wrong == 0 ? 0 : 1;
}

int MixerWhilePosting() {
  auto bank = std::make_unique<voxflight::SoundBank>();
  auto mixer = std::make_unique<voxflight::SoundMixer>(*bank);
  std::thread frames([&] {
    for (int pass = 0; pass < 2000; ++pass) {
      voxflight::SoundEvents events;
      if (pass % 7 == 0) events.Add(voxflight::SoundEffect::kShot);
      if (pass % 50 == 0) events.Add(voxflight::SoundEffect::kHit);
      events.wind = static_cast<float>(pass % 10) / 10.0F;
      mixer->PostEvents(events);
      mixer->PostGain(pass % 300 < 250 ? 0.7F : 0.0F);
      std::this_thread::yield();
    }
  });
  std::vector<float> block(480);
  float largest = 0.0F;
  for (int i = 0; i < 3000; ++i) {
    mixer->Mix(block.data(), block.size());
    for (float v : block) largest = v > largest ? v : largest;
  }
  frames.join();
  if (largest <= 0.0F) {
    std::fputs("FAIL: the mixer made no sound\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  const int status = RingKeepsOrder() | MixerWhilePosting();
  if (status == 0) std::puts("PASS");
  return status;
}
