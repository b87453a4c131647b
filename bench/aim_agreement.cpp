// How often the high-resolution picture's centre and the frame's crosshair pixel disagree about
// a target: every frame of each flight named on the command line is played through the game,
// and at each scale the frame's landscape at the crosshair pixel (160, 100), which the laser
// tests, is set against the picture's block for that pixel (its middle pixel, and any of its
// pixels). Prints one line per flight and scale.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "frontends/common/script_file.h"
#include "tables/palette.h"

namespace voxflight::bench {
namespace {

struct Tally {
  int64_t frames = 0;
  int64_t exact = 0;          // frames whose crosshair pixel shows a target
  int64_t middle = 0;         // ... whose picture's middle pixel of that block does
  int64_t only_exact = 0;     // the frame shows one there, the middle pixel does not
  int64_t only_middle = 0;    // and the reverse
  int64_t only_exact_block = 0;  // the frame shows one, no pixel of the block does
};

int Measure(const std::string& file) {
  std::string text, error;
  if (!script::ReadScriptFile(file, text, error)) {
    std::fprintf(stderr, "aim_agreement: %s\n", error.c_str());
    return 1;
  }
  const script::ParseResult parsed = script::ParseScript(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "aim_agreement: %s: %s\n", file.c_str(), parsed.error.c_str());
    return 1;
  }
  constexpr int kScales[] = {2, 3, 4, 9};
  Tally tally[std::size(kScales)];
  std::vector<uint8_t> picture(static_cast<size_t>(kLargestPictureBytes));
  PictureWorkers workers(DefaultPictureThreads());
  std::unique_ptr<Game> game = StartedGame(parsed.script.header.seed.value_or(kBenchSeed));
  game->keep_landscape = true;
  for (const script::ScriptLine& line : parsed.script.lines) {
    for (int64_t k = 0; k < line.count && game->phase == Phase::kRunning; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      if (ProfileForMode(game->state.view_mode) == nullptr) continue;
      const bool exact = game->landscape[static_cast<size_t>(kAimRow * kScreenWidth + kAimColumn)] == kColourTarget;
      for (size_t s = 0; s < std::size(kScales); ++s) {
        const int n = kScales[s];
        const int width = kScreenWidth * n;
        DrawPicture(*game, n, picture.data(), &workers);
        const auto at = [&](int x, int y) { return picture[static_cast<size_t>(y * width + x)] == kColourTarget; };
        const bool middle = at(kAimColumn * n + n / 2, kAimRow * n + n / 2);
        bool block = false;
        for (int y = kAimRow * n; y < (kAimRow + 1) * n; ++y) {
          for (int x = kAimColumn * n; x < (kAimColumn + 1) * n; ++x) block = block || at(x, y);
        }
        Tally& t = tally[s];
        ++t.frames;
        t.exact += exact ? 1 : 0;
        t.middle += middle ? 1 : 0;
        t.only_exact += exact && !middle ? 1 : 0;
        t.only_middle += middle && !exact ? 1 : 0;
        t.only_exact_block += exact && !block ? 1 : 0;
      }
    }
  }
  for (size_t s = 0; s < std::size(kScales); ++s) {
    const Tally& t = tally[s];
    std::printf("%s scale %d: frames %lld, target at the crosshair pixel %lld, at the picture's middle %lld, "
                "frame only %lld, picture only %lld, frame only with none in the whole block %lld\n",
                file.c_str(), kScales[s], static_cast<long long>(t.frames), static_cast<long long>(t.exact),
                static_cast<long long>(t.middle), static_cast<long long>(t.only_exact),
                static_cast<long long>(t.only_middle), static_cast<long long>(t.only_exact_block));
  }
  return 0;
}

}  // namespace
}  // namespace voxflight::bench

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) status |= voxflight::bench::Measure(argv[i]);
  return status;
}
