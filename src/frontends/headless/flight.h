// What the replay and the timedemo share: the script read and checked, the seed settled, the
// game started.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "frontends/common/script.h"

namespace voxflight::replay {

struct Flight {
  script::Script script;
  std::optional<uint32_t> seed;  // none: the clock's
  bool no_mouse = false;
};

// Reads the script at `path` (none: start-up only) and settles the seed and the mouse from the
// command line and the script's header. Returns 0, or 2 after one line on `err`.
int LoadFlight(const std::optional<std::string>& path, std::optional<uint32_t> seed_option, bool no_mouse_option,
               Flight& flight, std::ostream& err);

// Runs start-up for the flight; null (after one line on `err`) when start-up failed.
std::unique_ptr<Game> StartFlight(const Flight& flight, std::ostream& err);

}  // namespace voxflight::replay
