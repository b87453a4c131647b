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
  const Header& header = parsed.script.header;
  if (seed_option && header.seed && *seed_option != *header.seed) {
    return "--seed " + std::to_string(*seed_option) + " disagrees with the flight's '# seed " +
           std::to_string(*header.seed) + "' (" + path + " line " + std::to_string(header.seed_line) +
           "); leave out --seed or give the same";
  }
  script = std::move(parsed.script);
  return {};
}

}  // namespace voxflight::script
