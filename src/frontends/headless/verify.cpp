// --verify: a recording played to its end against its own checks, and what it proves.
#include <cstdio>
#include <ostream>

#include "frontends/common/challenge.h"
#include "frontends/common/flight_check.h"
#include "frontends/common/message_echo.h"
#include "frontends/headless/flight.h"
#include "frontends/headless/replay.h"

namespace voxflight::replay {

int RunVerify(const Options& o, std::ostream& out, std::ostream& err) {
  Flight flight;
  if (const int status = LoadFlight(o.verify_path, o.seed, o.no_mouse, flight, err); status != 0) return status;
  std::unique_ptr<Game> game = StartFlight(flight, err);
  if (!game) return 1;

  script::ScriptPlayer player(flight.script);
  // Both players follow the same script: one feeds its input to the game, the other compares the
  // game with its checks after each step.
  script::CheckPlayer checks(flight.script);
  MessageEcho echo;
  const int64_t round = flight.script.made_by.round_frames;
  int round_hits = 0;  // within the round's frames
  FrameInput input;
  bool running = game->phase == Phase::kRunning || game->phase == Phase::kReadingLine;
  while (running && player.Next(input)) {
    ApplyFrameInput(game->machine, input);
    running = Step(*game);
    echo.AfterFrame(game->state.message, game->state.message_timer, 0);
    // The count freezes at the round's last frame: in a round of 100 frames, a hit counted after
    // frame 100 is included, one after frame 101 is not. `echo.hits()` goes on counting for the
    // whole recording.
    if (round > 0 && player.frame() <= round) round_hits = echo.hits();
    // Stopping here leaves `player.frame()` at the failing frame, so the figures below cover the
    // flight only that far.
    if (!checks.AfterFrame(player.frame(), *game)) break;
  }
  // The result is not needed here, since `differs()` gives the outcome below.
  checks.AtEnd(player.frame());

  // A recording without checks cannot differ from them, so it must also hold some to count as
  // verified.
  const bool verified = !checks.differs() && checks.has_checks();
  char figures[160];
  std::snprintf(figures, sizeof figures, "frames:  %lld\nseconds: %.2f\nhits:    %d\n",
                static_cast<long long>(player.frame()), static_cast<double>(player.frame()) / kFramesPerSecond,
                echo.hits());
  out << "verify " << *o.verify_path << "\n" << figures;
  if (round > 0) {
    // A round proves its score only when verified and flown to its end.
    const challenge::RoundTime left = challenge::RoundAt(player.frame(), round);
    out << "score:   ";
    if (verified && left.time_up) {
      // `RoundAt(0, round)` is the clock before the first frame, so its text is the round's full
      // length.
      out << round_hits << " hits in a round of " << challenge::RoundAt(0, round).countdown_text() << " from seed "
          << (flight.seed ? *flight.seed : 0) << ", proved\n";
    } else {
      out << "not proved (" << (verified ? "the round was not flown to its end" : "the recording is not verified")
          << ")\n";
    }
  }
  out << "verdict: ";
  if (checks.differs()) {
    out << checks.difference() << "\n";
  } else if (!checks.has_checks()) {
    out << "not verified: the recording holds no check lines\n";
  } else {
    out << "verified (" << checks.checked() << " checks)\n";
  }
  out.flush();
  if (!out) {
    err << "voxflight-replay: cannot write the verdict to standard output\n";
    return 1;
  }
  // A failed verdict is a normal result printed to `out`, yet it still gives status 1 so that
  // scripts can test for it.
  return verified ? 0 : 1;
}

}  // namespace voxflight::replay
