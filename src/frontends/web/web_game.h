// What the page's entry points share inside the module: the running game, and the moments the
// decisions around it (web_rules.cpp) hear of.
#pragma once

#include <cstdint>

#include "app/program.h"
#include "frontends/common/script.h"

namespace voxflight::web {

// The game the page runs; null before the first start.
Game* RunningGame();

// A new game has started: a flight begins afresh.
void GameStarted();
// A pass has run; `frame_pass` when it was a pass of the frame loop (not the no-mouse line).
void AfterPass(const Game& game, bool frame_pass);

// The recording played from the next pass on (null: none), whose checks are compared.
void PlaybackStarted(const script::Script* script);
// After the played pass that made `frame` frames: false when a check there does not hold.
bool PlayedFrameHolds(int64_t frame, const Game& game);
// The recording has run out, or its game ended, after `frame` frames: false when a check was
// never reached.
bool PlaybackOver(int64_t frame);

}  // namespace voxflight::web
