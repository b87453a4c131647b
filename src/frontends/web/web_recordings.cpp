// What the page needs to know of recordings before it hands one to the game.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "frontends/common/script.h"

// The largest recording any host reads (and any host's recorder writes): the page refuses a
// larger file before reading it into memory.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t voxflight_max_script_bytes() {
  return static_cast<int32_t>(voxflight::script::kMaxScriptBytes);
}
