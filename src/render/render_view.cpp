// Choosing the profile of the view mode.
#include "render/render_view.h"

#include "app/game.h"
#include "render/cast_view.h"

namespace voxflight {

void RenderView(Game& game) {
  if (const ViewProfile* profile = ProfileForMode(game.state.view_mode)) {
    CastView(*profile, game.state, game.tables, game.world, game.machine.screen.pixels());
  }
}

}  // namespace voxflight
