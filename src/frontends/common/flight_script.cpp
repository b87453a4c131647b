// Reading a flight's script and checking it against the command line's seed.
#include "frontends/common/flight_script.h"

#include <utility>

#include "frontends/common/script_file.h"

namespace voxflight::script {

std::string LoadFlight(const std::string& path, const std::optional<uint32_t>& seed_option, Script& script) {
  std::string text;
  std::string error;
  if (!ReadScriptFile(path, text, error)) return error;
  ParseResult parsed = ParseScript(text);
  if (!parsed.ok()) return path + ": " + parsed.error;
  if (std::string clash = SeedDisagreement(seed_option, "--seed", parsed.script.header, "flight", path);
      !clash.empty()) {
    return clash;
  }
  script = std::move(parsed.script);
  return {};
}

}  // namespace voxflight::script
