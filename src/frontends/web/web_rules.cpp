// The page's entry points to the decisions it shares with the window (frontends/common): the
// pause, the message echo and hit count, the crosshair's bars, the gamepad's and the touch
// stick's mapping, the view-mode keys and the game's phase. The page's script only gathers the
// browser's input for them and shows what they decide.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "frontends/common/crosshair.h"
#include "frontends/common/gamepad.h"
#include "frontends/common/message_echo.h"
#include "frontends/common/pause_state.h"
#include "frontends/common/polled_pad.h"
#include "frontends/common/start_mode.h"
#include "frontends/web/web_game.h"

namespace voxflight::web {
namespace {

// The page's clock (performance.now, in milliseconds) as the page last gave it.
uint64_t g_now_ms = 0;
MessageEcho g_echo;
PauseState g_pause;
PolledPad g_pad;
// Start on the pad and the touch screen's Escape button each ask for a second press.
StartConfirmation g_touch_escape;
// The mouse, the touch stick and the pad's stick: which of them steers.
Steering g_steering;

// The echo: the message's address and length in the module's memory, the hit count, and the
// address and length of its text.
int32_t g_echo_out[5] = {};
// Four dark edges, then four light cores, each x, y, width, height.
int32_t g_crosshair_out[4 * 2 * CrosshairBars::kBars] = {};
// The pad's reading: left, right, x, y, asking, the number of keys, then the keys.
enum PadField : int { kPadLeft, kPadRight, kPadX, kPadY, kPadAsking, kPadKeyCount, kPadKeys };
int32_t g_pad_out[kPadKeys + PolledPad::kMostKeys] = {};
int32_t g_stick_out[2] = {};

uint64_t Milliseconds(double ms) { return ms > 0 ? static_cast<uint64_t>(ms) : 0; }

int ViewMode() {
  const Game* game = RunningGame();
  return game != nullptr ? game->state.view_mode : 1;
}

PadFeel Feel(double deadzone, int32_t invert, int32_t shoulders) {
  return {deadzone, invert != 0, shoulders != 0 ? ButtonLayout::kShoulders : ButtonLayout::kTriggers};
}

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void GameStarted() {
  g_echo = MessageEcho{};
  g_pause = PauseState{};
  ShotsStarted();
  RoundNotFlown();
}

void AfterPass(const Game& game, bool frame_pass) {
  if (!frame_pass) return;
  g_echo.AfterFrame(game.state.message, game.state.message_timer, g_now_ms);
  ShotsAfterFrame(game);
}

const MessageEcho& FlightEcho() { return g_echo; }
const PauseState& FlightPause() { return g_pause; }
uint64_t PassTimeMs() { return g_now_ms; }

}  // namespace voxflight::web

using voxflight::web::g_echo;
using voxflight::web::g_pause;

extern "C" {

// The page's time for what follows (the passes of this display frame), performance.now's
// milliseconds.
EMSCRIPTEN_KEEPALIVE void voxflight_set_now(double now_ms) { voxflight::web::g_now_ms = voxflight::web::Milliseconds(now_ms); }

// The game's phase, as the page needs to know it.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_failed() {
  const voxflight::Game* game = voxflight::web::RunningGame();
  return game != nullptr && game->phase == voxflight::Phase::kFailed ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t voxflight_reading_line() {
  const voxflight::Game* game = voxflight::web::RunningGame();
  return game != nullptr && game->phase == voxflight::Phase::kReadingLine ? 1 : 0;
}

// The pause. Each returns whether the game is paused now.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_paused() { return g_pause.paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_pause_key() {
  g_pause.PauseKey();
  return voxflight_paused();
}
// The page was hidden or lost the focus. It does not resume by itself when it comes back.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_focus_lost(int32_t pause_on_focus_loss) {
  g_pause.FocusLost(pause_on_focus_loss != 0, voxflight_reading_line() != 0);
  return voxflight_paused();
}
EMSCRIPTEN_KEEPALIVE int32_t voxflight_resume() {
  g_pause.Resume();
  return voxflight_paused();
}
// Escape while paused: the pause ends, and the key returned (the one that ends the game in its
// phase) takes the place of every key the page still holds for the game.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_escape_while_paused() {
  return g_pause.EscapeWhilePaused(voxflight_reading_line() != 0);
}

// The echoed message at `now_ms` (its address and length, empty when none) and this game's hits,
// as a number and as the text shown.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_echo(double now_ms) {
  const std::string_view shown = g_echo.Shown(voxflight::web::Milliseconds(now_ms));
  voxflight::web::g_echo_out[0] = voxflight::web::Address(shown.data());
  voxflight::web::g_echo_out[1] = static_cast<int32_t>(shown.size());
  voxflight::web::g_echo_out[2] = g_echo.hits();
  voxflight::web::g_echo_out[3] = voxflight::web::Address(g_echo.hits_text().data());
  voxflight::web::g_echo_out[4] = static_cast<int32_t>(g_echo.hits_text().size());
  return voxflight::web::g_echo_out;
}

// The crosshair's bars for the picture drawn at (x, y) in width x height output pixels.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_crosshair(int32_t x, int32_t y, int32_t width, int32_t height) {
  const voxflight::CrosshairBars bars = voxflight::CrosshairFor({x, y, width, height});
  int32_t* out = voxflight::web::g_crosshair_out;
  for (const auto* set : {&bars.dark, &bars.light}) {
    for (const voxflight::PixelRect& r : *set) {
      *out++ = r.x;
      *out++ = r.y;
      *out++ = r.width;
      *out++ = r.height;
    }
  }
  return voxflight::web::g_crosshair_out;
}

// A reading of the gamepad at `now_ms`: `pressed` has bit i set for standard button i, the
// triggers are pulled 0..1, the stick's axes are -1..1; then the player's pad settings. X and B
// step from the running game's view mode. Returns the layout PadField names.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_pad(uint32_t pressed, double left_trigger, double right_trigger,
                                                  double stick_x, double stick_y, double deadzone, int32_t invert,
                                                  int32_t shoulders, double now_ms) {
  using namespace voxflight::web;
  const voxflight::PadReading reading{pressed, left_trigger, right_trigger, stick_x, stick_y};
  const voxflight::PolledPad::Poll poll =
      g_pad.Update(reading, Feel(deadzone, invert, shoulders), ViewMode(), Milliseconds(now_ms));
  g_pad_out[kPadLeft] = poll.left ? 1 : 0;
  g_pad_out[kPadRight] = poll.right ? 1 : 0;
  g_pad_out[kPadX] = poll.position.x;
  g_pad_out[kPadY] = poll.position.y;
  g_pad_out[kPadAsking] = poll.asking ? 1 : 0;
  g_pad_out[kPadKeyCount] = poll.key_count;
  for (int i = 0; i < poll.key_count; ++i) g_pad_out[kPadKeys + i] = poll.keys[static_cast<size_t>(i)];
  return g_pad_out;
}

// The standard layout's buttons whose values are the triggers' pull, left then right.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_pad_triggers() {
  static constexpr int32_t kTriggers[2] = {voxflight::PadReading::kLeftTriggerButton,
                                           voxflight::PadReading::kRightTriggerButton};
  return kTriggers;
}

// The pad is gone: 1 when its stick was pushed, so that the driver it steered comes back.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_pad_gone() { return voxflight::web::g_pad.Gone() ? 1 : 0; }

// The touch screen's Escape button at `now_ms`: 1 on the second press within the confirming
// time (Escape), 0 on a first press (the page asks for the second).
EMSCRIPTEN_KEEPALIVE int32_t voxflight_touch_escape(double now_ms) {
  return voxflight::web::g_touch_escape.Press(voxflight::web::Milliseconds(now_ms)) ? 1 : 0;
}

// A stick's axes (the touch screen's, -1..1, up is y < 0) as a driver position {x, y}.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_stick(double x, double y, double deadzone, int32_t invert) {
  const voxflight::DriverPosition p = voxflight::StickToDriver(x, y, deadzone, invert != 0);
  voxflight::web::g_stick_out[0] = p.x;
  voxflight::web::g_stick_out[1] = p.y;
  return voxflight::web::g_stick_out;
}

// The pointer moved the driver by (dx, dy) in any unit: the mouse steers now.
EMSCRIPTEN_KEEPALIVE void voxflight_mouse_moved(int32_t dx, int32_t dy) {
  voxflight::web::g_steering.MouseMoved(dx, dy);
  voxflight::web::g_steering.EndFrame();
}

// Stick `stick` (the page's touch stick 0, its pad 1) is at a driver position: while that stick
// steers (it moved last), the driver goes there.
EMSCRIPTEN_KEEPALIVE void voxflight_stick_at(int32_t stick, int32_t x, int32_t y) {
  voxflight::Steering& steering = voxflight::web::g_steering;
  steering.StickAt(stick, voxflight::DriverPosition{x, y});
  steering.EndFrame();
  voxflight::Game* game = voxflight::web::RunningGame();
  if (game != nullptr && steering.steering() == stick) game->machine.mouse.SetPosition(x, y);
}

// Stick `stick` was let go or is gone: the driver comes back to its rest point if that stick
// was steering.
EMSCRIPTEN_KEEPALIVE void voxflight_stick_let_go(int32_t stick) {
  voxflight::web::g_steering.StickLetGo(stick);
  const voxflight::Steering::Plan plan = voxflight::web::g_steering.EndFrame();
  voxflight::Game* game = voxflight::web::RunningGame();
  if (game != nullptr && plan.stick.has_value()) game->machine.mouse.SetPosition(plan.stick->x, plan.stick->y);
}

// The key of the view mode `step` places on from the running game's mode.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_view_mode_key(int32_t step) {
  return voxflight::ViewModeKey(voxflight::web::ViewMode(), step);
}

// What to press before the first pass for a game that starts in `mode`; 0 for nothing.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_start_mode_key(int32_t mode) { return voxflight::StartModeKey(mode); }

}  // extern "C"
