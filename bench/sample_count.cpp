// Counting samples by running the reference caster on scratch copies of the state and the world.
#include "sample_count.h"

#include <memory>

#include "state/game_state.h"
#include "platform/screen.h"
#include "render/cast_view.h"
#include "tables/lookup_tables.h"
#include "world/world.h"

namespace voxflight {

int64_t CountSamples(const ViewProfile& profile, const GameState& state, const LookupTables& tables,
                     const World& world) {
  // Copies, so that the boxes, seen_target and the picture of the caller stay as they are.
  GameState scratch_state = state;
  auto scratch_world = std::make_unique<World>(world);
  auto scratch_frame = std::make_unique<Screen::Framebuffer>();
  return CastViewReferenceCounted(profile, scratch_state, tables, *scratch_world, scratch_frame->data());
}

}  // namespace voxflight
