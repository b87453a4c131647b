// The page's entry points to what it shows and queues with the window's words and numbers: each
// action's key as the player bound it and the character the game reads for it, what the
// gamepad's first Start press and the touch screen's first esc tap ask, the Escape key's code, how many keys wait for the game at most and
// the frame's size.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/common/gamepad.h"
#include "app/program.h"
#include "frontends/common/key_bindings.h"
#include "frontends/web/web_game.h"
#include "platform/keyboard.h"

namespace {

std::string g_text;
// The text's address and length in the module's memory.
int32_t g_text_out[2] = {};

const int32_t* Text(std::string_view text) {
  g_text.assign(text);
  g_text_out[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(g_text.data()));
  g_text_out[1] = static_cast<int32_t>(g_text.size());
  return g_text_out;
}

}  // namespace

extern "C" {

// The key of action `index` (key_bindings.h's Action) as the page's settings bind it, named as on
// its keycap ("P", "F5", "Space", "x"); empty for no action.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_key_label(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= voxflight::keys::kActionCount) return Text("");
  const auto action = static_cast<voxflight::keys::Action>(index);
  return Text(voxflight::keys::KeyLabel(action, voxflight::web::PageSettings().keys[action]));
}

// The character the game reads for game action `index` (key_bindings.h's Action), which the touch
// screen's buttons press; 0 for a host action or no action.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_game_key(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= voxflight::keys::kActionCount) return 0;
  return voxflight::keys::GameCharacter(static_cast<voxflight::keys::Action>(index));
}

// What the first press of the gamepad's Start asks while it waits for the second.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_start_question() { return Text(voxflight::StartConfirmation::kQuestion); }

// What the first tap on the touch screen's esc button asks: the same confirmation as Start's.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_touch_escape_question() {
  using voxflight::StartConfirmation;
  static_assert(StartConfirmation::kWindowMs % 1000 == 0, "the question names whole seconds");
  return Text("Tap esc again within " + std::to_string(StartConfirmation::kWindowMs / 1000) +
              " seconds to end the game.");
}

// The character Escape types, which the page's queue and the pad's keys carry as a number.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_escape_key() { return voxflight::kKeyEscape; }

// The page holds no more keys for the game than the keyboard's buffer would.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_key_queue_size() { return voxflight::Keyboard::kCapacity; }

// The frame's width and height in pixels and its palette's size in bytes, which the page views
// straight out of the module's memory.
EMSCRIPTEN_KEEPALIVE const int32_t* voxflight_frame_size() {
  static constexpr int32_t kSize[3] = {voxflight::kScreenWidth, voxflight::kScreenHeight,
                                       voxflight::kPaletteEntries * int32_t{sizeof(voxflight::PaletteEntry)}};
  return kSize;
}

}  // extern "C"
