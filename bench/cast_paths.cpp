// The moving paths the ray-caster is timed on, and the clock it runs at.
#include "cast_paths.h"

#include <cstdio>
#include <memory>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/script.h"
#include "frontends/common/script_file.h"
#include "render/view_profile.h"
#include "sample_count.h"

namespace voxflight::bench {

// RecordPath replays a flight and copies the state and targets of each matching frame, summing the
// samples that later turn a caster's time into time per sample. DependentAdds supplies the clock
// for the same reports; its timing means something only where HasDependentAdds returns true.
Path RecordPath(const std::string& file, int mode) {
  Path path;
  std::string text, error;
  if (!script::ReadScriptFile(std::string(VOXFLIGHT_SOURCE_DIR) + "/" + file, text, error)) {
    std::fprintf(stderr, "cast paths: %s\n", error.c_str());
    return path;
  }
  const script::ParseResult parsed = script::ParseScript(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "cast paths: %s: %s\n", file.c_str(), parsed.error.c_str());
    return path;
  }
  std::unique_ptr<Game> game = StartedGame(parsed.script.header.seed.value_or(kBenchSeed));
  // The mode must have a profile, since it is dereferenced for each frame kept.
  const ViewProfile* profile = ProfileForMode(mode);
  for (const script::ScriptLine& line : parsed.script.lines) {
    for (int64_t k = 0; k < line.count && game->phase == Phase::kRunning; ++k) {
      ApplyFrameInput(game->machine, line.input);
      if (!Step(*game)) break;
      // Profiles are compared, not mode numbers, so frames of another mode that shares this
      // profile are kept too.
      if (ProfileForMode(game->state.view_mode) != profile) continue;
      path.frames.push_back({game->state, game->world.targets.targets});
      path.samples += CountSamples(*profile, game->state, game->tables, game->world);
    }
  }
  return path;
}

bool HasDependentAdds() {
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
  return true;
#else
  return false;
#endif
}

uint64_t DependentAdds(int64_t turns) {
  uint64_t x = 0;
  for (int64_t i = 0; i < turns; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    // Each add needs the result of the one before, so they cannot overlap, and the volatile asm
    // stops the compiler folding them. 1 << 22 turns return 16777216.
    asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
#elif defined(__aarch64__)
    asm volatile("add %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1\n\tadd %0, %0, #1" : "+r"(x));
#endif
  }
  return x;
}

}  // namespace voxflight::bench
