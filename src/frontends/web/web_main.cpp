// The browser backend's native half: owns the running game and gives the page the few entry points
// it needs to feed input, run a pass and read the picture. Every pass is recorded with the hosts'
// script library, and a recording can be played back through it, so the page's files are the
// window's and the replay tool's; the recording and the state log are handed to the page as they
// grow (HandToPage). Pacing, drawing and event translation are the page script's
// job (shell/*.js); nothing here waits or reads a clock but the seed. What the page decides as
// the window does (pause, message echo, crosshair, gamepad) has entry points of its own
// (web_rules.cpp).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "frontends/common/frame_input.h"
#include "frontends/common/presentation.h"
#include "frontends/common/script.h"
#include "frontends/common/state_log.h"
#include "frontends/web/web_game.h"

namespace {

using voxflight::FrameInput;
using voxflight::Game;

// The page views the palette as 768 bytes, red, green, blue per entry, straight out of memory.
static_assert(sizeof(voxflight::PaletteEntry) == 3);
static_assert(sizeof(voxflight::Screen::Palette) == voxflight::kPaletteEntries * 3);

std::unique_ptr<Game> g_game;
voxflight::MotionScaler g_motion_x;
voxflight::MotionScaler g_motion_y;
// prescale, then the area's x, y, width and height, in output pixels.
int32_t g_presentation[5] = {};
// The generator state the running game took at its start-up reseed.
int32_t g_seed = 0;
int64_t g_steps = 0;

// Text the page keeps in its own memory, which grows as it needs, while the module's heap is
// fixed: the recording in blocks of a few KiB as its runs end, and the state log line by line.
enum Channel : int32_t { kRecordingChannel = 0, kStateLogChannel = 1 };
EM_JS(void, HandToPage, (int32_t channel, const char* text, int32_t size), {
  Module["fromGame"](channel, text, size);
});

bool HandRecording(std::string_view block) {
  HandToPage(kRecordingChannel, block.data(), static_cast<int32_t>(block.size()));
  return true;
}

// This game's recording, and the recording being played (parsed by voxflight_load_script).
std::optional<voxflight::script::ScriptRecorder> g_recorder;
voxflight::script::ParseResult g_loaded;
std::optional<voxflight::script::ScriptPlayer> g_player;
// Whether the page wants the state log (its tests do).
bool g_keep_log = false;

// Text handed to the page (voxflight_text), and text the page hands in (voxflight_buffer).
std::string g_text;
std::string g_buffer;

// One pass with this input: into the devices and the recording, then the pass itself and its
// line of the state log. Returns the outcome voxflight_pass reports.
int32_t RunPass(const FrameInput& input) {
  voxflight::ApplyFrameInput(g_game->machine, input);
  g_recorder->Add(input);
  const bool frame_pass = voxflight::state_log::StepRunsFramePass(*g_game);
  const bool running = voxflight::Step(*g_game);
  g_recorder->CheckAfterStep(*g_game);
  ++g_steps;
  voxflight::web::AfterPass(*g_game, frame_pass);
  voxflight::web::SoundAfterPass(*g_game, frame_pass);
  voxflight::web::PictureAfterPass(*g_game, frame_pass);
  if (frame_pass && g_keep_log) {
    const std::string line = voxflight::state_log::Line(g_steps, *g_game);
    HandToPage(kStateLogChannel, line.data(), static_cast<int32_t>(line.size()));
  }
  return running ? 1 : 0;
}

}  // namespace

voxflight::Game* voxflight::web::RunningGame() { return g_game.get(); }

extern "C" {

// Hands the page a buffer of `size` bytes to write text into, for voxflight_load_script.
EMSCRIPTEN_KEEPALIVE char* voxflight_buffer(int32_t size) {
  g_buffer.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
  return g_buffer.data();
}

// Reads the recording in the buffer. Returns 1 when it is good (its seed and no-mouse line in
// voxflight_script_seed and voxflight_script_no_mouse), else 0 and the reason in voxflight_text;
// a `page_seed` (?seed=, -1 for none) that disagrees with the recording's seed is refused.
// A recording being played stops: its script makes room for this one.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_load_script(int32_t page_seed) {
  g_player.reset();
  g_loaded = {};
  g_loaded = voxflight::script::ParseScript(g_buffer);
  std::string().swap(g_buffer);  // the text is not needed once read
  if (g_loaded.ok()) {
    const std::optional<uint32_t> seed =
        page_seed >= 0 ? std::optional<uint32_t>(static_cast<uint32_t>(page_seed)) : std::nullopt;
    g_loaded.error = voxflight::script::SeedDisagreement(seed, "?seed=", g_loaded.script.header, "recording", "");
  }
  g_text = g_loaded.error;
  return g_loaded.ok() ? 1 : 0;
}

// The loaded recording's seed, -1 when it names none.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_script_seed() {
  const auto& seed = g_loaded.script.header.seed;
  return seed ? static_cast<int32_t>(*seed) : -1;
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_script_no_mouse() { return g_loaded.script.header.no_mouse ? 1 : 0; }

// Starts a new game, replacing any earlier one (the page's "start again"). A seed of 0..kLargestSeed
// becomes the generator state of the start-up reseed; below 0 the time of day gives it, as the game
// itself would, and the page can ask which one it was, so that a recording names it (voxflight_seed).
// `mouse_present` 0 makes the mouse reset find no driver; `play` 1 plays the loaded recording
// (voxflight_play_pass); `keep_log` keeps the state log.
EMSCRIPTEN_KEEPALIVE void voxflight_start(int32_t seed, int32_t mouse_present, int32_t play, int32_t keep_log) {
  g_game = std::make_unique<Game>();
  g_seed = static_cast<int32_t>(seed >= 0 ? static_cast<uint32_t>(seed) & voxflight::kLargestSeed
                                          : voxflight::SeedFromClock(voxflight::SystemClock()));
  g_game->machine.mouse.set_present(mouse_present != 0);
  g_motion_x.Reset();
  g_motion_y.Reset();
  g_steps = 0;
  g_keep_log = keep_log != 0;
  if (play != 0) {
    g_player.emplace(g_loaded.script);
  } else {
    g_player.reset();
  }
  voxflight::web::PlaybackStarted(play != 0 ? &g_loaded.script : nullptr);
  voxflight::StartUp(*g_game, static_cast<uint32_t>(g_seed));
  voxflight::script::Header header;
  header.seed = static_cast<uint32_t>(g_seed);
  header.no_mouse = mouse_present == 0;
  g_recorder.emplace(header, HandRecording);
  voxflight::web::GameStarted();
  voxflight::web::SoundGameStarted(*g_game);
  voxflight::web::PictureGameStarted(*g_game);
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_seed() { return g_seed; }

// Before the first pass: this game's recording is of a round of `frames` frames.
EMSCRIPTEN_KEEPALIVE void voxflight_mark_round(int32_t frames) {
  if (g_recorder) g_recorder->MarkRound(frames);
}

// One pass of the game with the driver where it stands, these buttons, and the keystroke
// (`has_key` 1: character code `ascii`, or 0 and the scan code `scan`). Returns 1 while the
// game runs, 0 once it has ended.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_pass(int32_t left, int32_t right, int32_t has_key, int32_t ascii, int32_t scan) {
  if (!g_game || !g_recorder) return 0;
  FrameInput input;
  input.mouse_x = g_game->machine.mouse.x();
  input.mouse_y = g_game->machine.mouse.y();
  input.left = left != 0;
  input.right = right != 0;
  input.has_key = has_key != 0;
  // A character typed on the page carries the scan code a keyboard gives it, as in the window.
  input.key = ascii != 0 && scan == 0 ? voxflight::script::TypedKeystroke(static_cast<uint8_t>(ascii))
                                      : voxflight::Keystroke{static_cast<uint8_t>(ascii), static_cast<uint8_t>(scan)};
  return RunPass(input);
}

// What voxflight_play_pass reports besides a pass's own 1 (running) or 0 (ended): the recording
// is over (no pass run), or the pass left the game in a state that differs from the recording's
// check (voxflight_verdict says where).
constexpr int32_t kRecordingOver = 2;
constexpr int32_t kRecordingDiffers = 3;
EMSCRIPTEN_KEEPALIVE int32_t voxflight_recording_over() { return kRecordingOver; }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_recording_differs() { return kRecordingDiffers; }

// The next pass of the recording being played.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_play_pass() {
  if (!g_game || !g_recorder || !g_player) return kRecordingOver;
  FrameInput input;
  if (!g_player->Next(input)) return voxflight::web::PlaybackOver(g_player->frame()) ? kRecordingOver : kRecordingDiffers;
  const int32_t outcome = RunPass(input);
  if (!voxflight::web::PlayedFrameHolds(g_player->frame(), *g_game)) return kRecordingDiffers;
  if (outcome == 0 && !voxflight::web::PlaybackOver(g_player->frame())) return kRecordingDiffers;
  return outcome;
}

// Stops playing: live input again from the next pass on.
EMSCRIPTEN_KEEPALIVE void voxflight_stop_playing() { g_player.reset(); }

// What the page does not hold yet of this game's recording, the open run included, in
// voxflight_text; returns its length. The recording so far is the blocks handed over, then this.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_recording_rest() {
  // The recording as it stands is checked where it stands.
  if (g_recorder && g_game) g_recorder->CheckAtEnd(*g_game);
  g_text = g_recorder ? g_recorder->Snapshot() : std::string();
  return static_cast<int32_t>(g_text.size());
}

EMSCRIPTEN_KEEPALIVE const char* voxflight_text() { return g_text.data(); }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_text_length() { return static_cast<int32_t>(g_text.size()); }

// Relative pointer motion, in the same unit as the picture's displayed width and height (the page
// sends hundredths of CSS pixels so that fractional movement adds up). Crossing the whole picture
// sweeps the driver's whole range on that axis.
EMSCRIPTEN_KEEPALIVE void voxflight_move(int32_t dx, int32_t dy, int32_t width, int32_t height) {
  if (!g_game) return;
  voxflight::MouseDriver& mouse = g_game->machine.mouse;
  const int steps_x = g_motion_x.Scale(dx, mouse.x_max() - mouse.x_min() + 1, width);
  const int steps_y = g_motion_y.Scale(dy, mouse.y_max() - mouse.y_min() + 1, height);
  mouse.MoveBy(steps_x, steps_y);
}

// Puts the pointer at a driver position (a stick), clamped to the range.
EMSCRIPTEN_KEEPALIVE void voxflight_set_position(int32_t x, int32_t y) {
  if (g_game) g_game->machine.mouse.SetPosition(x, y);
}

// Forgets partial steps, when the pointer is captured anew.
EMSCRIPTEN_KEEPALIVE void voxflight_reset_motion() {
  g_motion_x.Reset();
  g_motion_y.Reset();
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_mouse_x() { return g_game ? g_game->machine.mouse.x() : 0; }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_mouse_y() { return g_game ? g_game->machine.mouse.y() : 0; }

// 64000 palette indices, row-major.
EMSCRIPTEN_KEEPALIVE const uint8_t* voxflight_framebuffer() {
  return g_game ? g_game->machine.screen.framebuffer().data() : nullptr;
}

// 256 entries of red, green, blue, 6 bits each.
EMSCRIPTEN_KEEPALIVE const uint8_t* voxflight_palette() {
  return g_game ? &g_game->machine.screen.palette()[0].red : nullptr;
}

// The window's presentation for an output of width x height device pixels; see g_presentation.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_presentation(int32_t width, int32_t height) {
  const voxflight::Presentation p = voxflight::ComputePresentation(width, height);
  g_presentation[0] = p.prescale;
  g_presentation[1] = p.area.x;
  g_presentation[2] = p.area.y;
  g_presentation[3] = p.area.width;
  g_presentation[4] = p.area.height;
  return g_presentation;
}

}  // extern "C"
