// A recording's check lines on the page: compared as it plays, with the verdict for the page to
// show, by the same rules as the window and the replay tool.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/common/flight_check.h"
#include "frontends/web/web_game.h"

namespace {

std::optional<voxflight::script::CheckPlayer> g_checks;
// "verified", "" while nothing is known, or the line saying where the recording differs.
std::string g_verdict;

}  // namespace

namespace voxflight::web {

void PlaybackStarted(const script::Script* script) {
  g_verdict.clear();
  if (script != nullptr) {
    g_checks.emplace(*script);
  } else {
    g_checks.reset();
  }
}

bool PlayedFrameHolds(int64_t frame, const Game& game) {
  if (!g_checks) return true;
  if (g_checks->AfterFrame(frame, game)) return true;
  g_verdict = g_checks->difference();
  return false;
}

bool PlaybackOver(int64_t frame) {
  if (!g_checks) return true;
  const bool holds = g_checks->AtEnd(frame);
  g_verdict = !holds ? g_checks->difference() : g_checks->has_checks() ? "verified" : "";
  return holds;
}

}  // namespace voxflight::web

extern "C" {

// After a recording has stopped: "verified" when all its checks held, "" when it has none, or
// the one line saying at which frame it differs from this version.
EMSCRIPTEN_KEEPALIVE const char* voxflight_verdict() { return g_verdict.c_str(); }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_verdict_length() { return static_cast<int32_t>(g_verdict.size()); }

}  // extern "C"
