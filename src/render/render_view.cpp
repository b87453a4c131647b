// Choosing the profile of the view mode.
#include "render/render_view.h"

#include "state/game_state.h"
#include "platform/screen.h"
#include "render/cast_view.h"

namespace voxflight {

void RenderView(GameState& state, const LookupTables& tables, World& world, Screen& screen) {
  if (const ViewProfile* profile = ProfileForMode(state.view_mode)) {
    CastView(*profile, state, tables, world, screen.pixels());
  }
}

}  // namespace voxflight
