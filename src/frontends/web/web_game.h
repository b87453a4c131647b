// What the page's entry points share inside the module: the running game, and the moments the
// decisions around it (web_rules.cpp) hear of.
#pragma once

#include "app/program.h"

namespace voxflight::web {

// The game the page runs; null before the first start.
Game* RunningGame();

// A new game has started: a flight begins afresh.
void GameStarted();
// A pass has run; `frame_pass` when it was a pass of the frame loop (not the no-mouse line).
void AfterPass(const Game& game, bool frame_pass);
// The same two moments for the sound (web_sound.cpp).
void SoundGameStarted(const Game& game);
void SoundAfterPass(const Game& game, bool frame_pass);

}  // namespace voxflight::web
