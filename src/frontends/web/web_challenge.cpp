// A round with a score on the page: the world of the day, the round's clock and the best rounds'
// table, by the rules the window keeps (frontends/common/challenge.h). The page keeps the table
// in its storage and hands it in as text.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/challenge.h"
#include "frontends/web/web_game.h"

namespace {

voxflight::challenge::RoundTime g_round;
bool g_flown = false;
bool g_escape_pressed = false;
std::string g_table;  // text in (voxflight_round_table_buffer) and out (voxflight_best_rounds_add)

}  // namespace

namespace voxflight::web {

std::string_view RoundLeft() { return g_flown ? g_round.countdown_text() : std::string_view(); }
void RoundNotFlown() { g_flown = false; }

}  // namespace voxflight::web

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t voxflight_seed_of_the_day(int32_t year, int32_t month, int32_t day) {
  return static_cast<int32_t>(voxflight::challenge::SeedOfTheDay(year, month, day));
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_round_frames() {
  return static_cast<int32_t>(voxflight::challenge::kRoundFrames);
}

// A round starts: nothing played yet.
EMSCRIPTEN_KEEPALIVE void voxflight_round_begin() {
  g_round = voxflight::challenge::RoundAt(0);
  g_flown = true;
  g_escape_pressed = false;
}

// After `frames` passes of the round: 1 once, when time is up, for the page to press Escape.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_round_after_pass(int32_t frames) {
  g_round = voxflight::challenge::RoundAt(frames);
  if (!g_round.time_up || g_escape_pressed) return 0;
  g_escape_pressed = true;
  return 1;
}

EMSCRIPTEN_KEEPALIVE int32_t voxflight_round_time_up() { return g_round.time_up ? 1 : 0; }
// "m:ss" left, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char* voxflight_round_countdown() { return g_round.countdown.data(); }

// Room for the stored table's text, `size` bytes.
EMSCRIPTEN_KEEPALIVE char* voxflight_round_table_buffer(int32_t size) {
  g_table.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
  return g_table.data();
}

// The round (`score`, `seed`, `when` and `recording` in the table buffer as "WHEN\tRECORDING\n"
// after the stored table) added: its rank (0: not among the best), the new table in
// voxflight_round_table().
EMSCRIPTEN_KEEPALIVE int32_t voxflight_best_rounds_add(int32_t score, int32_t seed) {
  const size_t last = g_table.rfind('\n', g_table.size() >= 2 ? g_table.size() - 2 : 0);
  const std::string row = last == std::string::npos ? g_table : g_table.substr(last + 1);
  const std::string stored = last == std::string::npos ? std::string() : g_table.substr(0, last + 1);
  const size_t tab = row.find('\t');
  voxflight::challenge::BestRound round{score, row.substr(0, tab), static_cast<uint32_t>(seed),
                                        tab == std::string::npos ? std::string() : row.substr(tab + 1)};
  while (!round.recording.empty() && round.recording.back() == '\n') round.recording.pop_back();
  std::vector<voxflight::challenge::BestRound> rounds = voxflight::challenge::ReadBestRounds(stored);
  const int rank = voxflight::challenge::AddBestRound(rounds, round);
  g_table = voxflight::challenge::FormatBestRounds(rounds);
  return rank;
}

// The table in the table buffer as every host reads it: its rows only, the best first, in
// voxflight_round_table(). Returns how many.
EMSCRIPTEN_KEEPALIVE int32_t voxflight_best_rounds_read() {
  const std::vector<voxflight::challenge::BestRound> rounds = voxflight::challenge::ReadBestRounds(g_table);
  g_table = voxflight::challenge::FormatBestRounds(rounds);
  return static_cast<int32_t>(rounds.size());
}

EMSCRIPTEN_KEEPALIVE const char* voxflight_round_table() { return g_table.c_str(); }
EMSCRIPTEN_KEEPALIVE int32_t voxflight_round_table_length() { return static_cast<int32_t>(g_table.size()); }

}  // extern "C"
