// Recording a flight, and composing what is drawn over the picture, allocate nothing per frame:
// every heap allocation is counted while a recorder takes a long flight, in memory and through a
// sink, and while the overlay follows one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_count.h"
#include "frontends/common/picture_overlay.h"
#include "frontends/common/script.h"
#include "frontends/common/shot_overlay.h"

namespace voxflight::script {
namespace {

using allocation::Allocations;

// A flight whose input changes nearly every frame: the most lines a flight can give.
std::vector<FrameInput> BusyFlight(int frames) {
  std::mt19937 rng(11);
  std::vector<FrameInput> flight(static_cast<size_t>(frames));
  for (FrameInput& in : flight) {
    in.mouse_x = static_cast<int>(rng() % 631);
    in.mouse_y = static_cast<int>(rng() % 200);
    in.left = rng() % 2 == 0;
    in.has_key = rng() % 3 == 0;
    if (in.has_key) in.key = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
  }
  return flight;
}

TEST(RecorderAllocationTest, TheCountSeesAnAllocation) {
  EXPECT_EQ(Allocations([] {
              int* volatile p = new int(1);  // volatile: the pair cannot be optimised away
              delete p;
            }),
            1u);
}

TEST(RecorderAllocationTest, InMemoryWithinItsReserve) {
  const std::vector<FrameInput> flight = BusyFlight(100000);
  ScriptRecorder recorder(Header{4242, 0, false}, size_t{8} << 20);
  EXPECT_EQ(Allocations([&] {
              for (const FrameInput& in : flight) recorder.Add(in);
              recorder.Finish();
            }),
            0u);
  EXPECT_GT(recorder.text().size(), size_t{1} << 20) << "the flight is long enough to fill many blocks";
}

TEST(RecorderAllocationTest, ThroughASink) {
  const std::vector<FrameInput> flight = BusyFlight(100000);
  std::string written;
  written.reserve(size_t{8} << 20);
  int blocks = 0;
  ScriptRecorder recorder(Header{}, [&](std::string_view block) {
    written += block;
    ++blocks;
    return true;
  });
  EXPECT_EQ(Allocations([&] {
              for (const FrameInput& in : flight) recorder.Add(in);
              recorder.Finish();
            }),
            0u);
  EXPECT_GT(blocks, 100);
  EXPECT_TRUE(ParseScript(written).ok());
}

}  // namespace
}  // namespace voxflight::script

// What the hosts draw over the picture is decided in the frame loop: after the picture's place
// is set, no shot, flash, pause or text allocates, the longest corner included.
namespace voxflight {
namespace {

TEST(OverlayAllocationTest, ComposingTheOverlayAllocatesNothing) {
  PictureOverlay overlay;
  overlay.SetArea({0, 0, 1920, 1440});
  ShotWatch shots;
  Screen::Palette palette{};
  const std::string longest_text(CornerLines::kLineChars, 'W');
  const std::string_view longest = longest_text;
  const std::string_view hit = "Target terminated";
  const uint64_t count = script::Allocations([&] {
    for (int frame = 0; frame < 2000; ++frame) {
      const uint64_t now = 14u * static_cast<uint64_t>(frame);
      shots.AfterFrame(static_cast<int16_t>(frame % 2), frame / 300, now);
      OverlayScene scene{shots.beam_alpha(now), shots.hit_flash(now), {}};
      scene.corner = CornerText(CornerShown::kOn, false, frame % 500 < 100, frame % 3 == 0 ? longest : hit,
                                frame / 300, longest);
      overlay.Compose(scene, palette);
    }
  });
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace voxflight
