// The sound allocates nothing once made: neither the frame loop's posting of a pass's events
// nor the audio thread's mixing, through a busy minute of shots, hits, fades and wind.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "allocation_count.h"
#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_events.h"
#include "frontends/common/sound_mixer.h"

namespace voxflight {
namespace {

using allocation::Allocations;

TEST(SoundAllocationTest, PostingAndMixingAllocateNothing) {
  auto bank = std::make_unique<SoundBank>();
  auto mixer = std::make_unique<SoundMixer>(*bank);
  std::array<float, kSoundRate / 100> block{};
  SoundState before;
  float loudest = 0.0F;
  EXPECT_EQ(Allocations([&] {
              for (int pass = 0; pass < 70 * 60; ++pass) {
                SoundState after = before;
                after.laser_timer = static_cast<int16_t>(pass % 5 == 0 ? 1 : 0);
                after.view_mode = static_cast<int16_t>(1 + pass / 300 % 8);
                after.player_x += pass % 7 * 300;
                mixer->PostEvents(EventsBetween(before, after));
                mixer->PostGain(pass % 700 < 600 ? 0.7F : 0.0F);
                before = after;
                mixer->Mix(block.data(), block.size());
                for (float v : block) loudest = v > loudest ? v : loudest;
              }
            }),
            0u);
  EXPECT_GT(loudest, 0.1F) << "the minute made sound";
}

}  // namespace
}  // namespace voxflight
