// Reading the script a host flies (the replay's script, the window's recording to play back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/common/script.h"

namespace voxflight::script {

// Reads and checks the script at `path` (a file, or standard input for "-"). A seed given on
// the command line that disagrees with the script's own '# seed' line is refused rather than
// quietly making a different flight. Returns "" or the one-line reason, naming the file.
std::string LoadFlight(const std::string& path, const std::optional<uint32_t>& seed_option, Script& script);

}  // namespace voxflight::script
