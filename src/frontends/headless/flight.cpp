// Reading the flight and starting the game for it.
#include "frontends/headless/flight.h"

#include <ostream>

#include "frontends/common/flight_script.h"
#include "platform/clock.h"

namespace voxflight::replay {

int LoadFlight(const std::optional<std::string>& path, std::optional<uint32_t> seed_option, bool no_mouse_option,
               Flight& flight, std::ostream& err) {
  if (path) {
    if (const std::string error = script::LoadFlight(*path, seed_option, flight.script); !error.empty()) {
      err << "voxflight-replay: " << error << "\n";
      return 2;
    }
  }
  // Without a path nothing was read, and the header is as the caller passed it in.
  const script::Header& header = flight.script.header;
  // Presence decides, not the value, so a given seed of 0 still beats the header's. When neither
  // has one, flight.seed stays empty and StartFlight takes the clock's.
  flight.seed = seed_option ? seed_option : header.seed;
  flight.no_mouse = no_mouse_option || header.no_mouse;
  return 0;
}

std::unique_ptr<Game> StartFlight(const Flight& flight, std::ostream& err) {
  auto game = std::make_unique<Game>();
  // Set before StartUp, so that start-up already meets the mouse as present or missing.
  game->machine.mouse.set_present(!flight.no_mouse);
  StartUp(*game, flight.seed ? *flight.seed : SeedFromClock(SystemClock()));
  if (game->phase == Phase::kFailed) {
    err << "voxflight-replay: start-up failed: " << game->startup_error << "\n";
    return nullptr;
  }
  return game;
}

}  // namespace voxflight::replay
