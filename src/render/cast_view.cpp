// The ray-caster as the frame loop runs it.
#include "render/cast_view.h"

namespace voxflight {

void CastView(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
              uint8_t* framebuffer) {
  CastViewReference(profile, state, tables, world, framebuffer);
}

}  // namespace voxflight
