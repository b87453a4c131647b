// What the page's entry points share inside the module: the running game, and the moments the
// decisions around it (web_rules.cpp) hear of.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/program.h"
#include "frontends/common/message_echo.h"
#include "frontends/common/pause_state.h"
#include "frontends/common/script.h"
#include "frontends/common/settings.h"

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

// The same two moments for the picture (web_present.cpp), which tells the game whether to keep
// each frame's landscape for the high-resolution picture.
void PictureGameStarted(Game& game);
void PictureAfterPass(const Game& game, bool frame_pass);
// The scale of the last picture drawn.
int PictureScale();

// The flight's message echo and pause (web_rules.cpp), and the page's time of the passes.
const MessageEcho& FlightEcho();
const PauseState& FlightPause();
uint64_t PassTimeMs();
// What the shot drawn over the picture hears of (web_overlay.cpp): a new game, and a frame pass
// after the echo has taken it.
void ShotsStarted();
void ShotsAfterFrame(const Game& game);
// The round's "m:ss" left while one is flown, empty otherwise (web_challenge.cpp); a new game
// flies no round until voxflight_round_begin.
std::string_view RoundLeft();
void RoundNotFlown();
// The settings in force on the page, as its storage and its panel set them (web_settings.cpp).
const settings::Settings& PageSettings();

// The recording played from the next pass on (null: none), whose checks are compared.
void PlaybackStarted(const script::Script* script);
// After the played pass that made `frame` frames: false when a check there does not hold.
bool PlayedFrameHolds(int64_t frame, const Game& game);
// The recording has run out, or its game ended, after `frame` frames: false when a check was
// never reached.
bool PlaybackOver(int64_t frame);

}  // namespace voxflight::web
