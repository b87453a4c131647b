// Reading the flight and starting the game for it.
#include "frontends/headless/flight.h"

#include <ostream>

#include "frontends/common/script_file.h"
#include "platform/clock.h"

namespace voxflight::replay {

int LoadFlight(const std::optional<std::string>& path, std::optional<uint32_t> seed_option, bool no_mouse_option,
               Flight& flight, std::ostream& err) {
  if (path) {
    std::string text, error;
    if (!script::ReadScriptFile(*path, text, error)) {
      err << "voxflight-replay: " << error << "\n";
      return 2;
    }
    script::ParseResult parsed = script::ParseScript(text);
    if (!parsed.ok()) {
      err << "voxflight-replay: " << *path << ": " << parsed.error << "\n";
      return 2;
    }
    flight.script = std::move(parsed.script);
  }
  const script::Header& header = flight.script.header;
  if (seed_option && header.seed && *seed_option != *header.seed) {
    err << "voxflight-replay: --seed " << *seed_option << " disagrees with the script's '# seed " << *header.seed
        << "' (" << *path << " line " << header.seed_line << "); leave out --seed or give the same\n";
    return 2;
  }
  flight.seed = seed_option ? seed_option : header.seed;
  flight.no_mouse = no_mouse_option || header.no_mouse;
  return 0;
}

std::unique_ptr<Game> StartFlight(const Flight& flight, std::ostream& err) {
  auto game = std::make_unique<Game>();
  game->machine.mouse.set_present(!flight.no_mouse);
  StartUp(*game, flight.seed ? *flight.seed : SeedFromClock(SystemClock()));
  if (game->phase == Phase::kFailed) {
    err << "voxflight-replay: start-up failed: " << game->startup_error << "\n";
    return nullptr;
  }
  return game;
}

}  // namespace voxflight::replay
