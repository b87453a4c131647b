// The desktop's own folders as the user's user-dirs.dirs names them (the file the desktop's
// folder tools write: lines XDG_NAME_DIR="$HOME/..." or XDG_NAME_DIR="/...").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voxflight::window {

// The largest user-dirs.dirs read; a longer file is not one the tools wrote, and names nothing.
inline constexpr size_t kLargestUserDirsFile = 64 * 1024;

// The folder `text` (a user-dirs.dirs) gives XDG_<name>_DIR, "$HOME" standing for `home`,
// without trailing slashes; the last well-formed line counts, as when the file is sourced. Nothing
// when no well-formed line names it, or when it names the home folder itself (the way the file
// says that a folder is not configured).
std::optional<std::string> UserDirIn(std::string_view text, std::string_view name, const std::string& home);

// UserDirIn for the file at `path`, read whole; nothing when it cannot be read or is longer
// than kLargestUserDirsFile.
std::optional<std::string> UserDirInFile(const std::string& path, std::string_view name, const std::string& home);

// $XDG_CONFIG_HOME/user-dirs.dirs (when that is absolute), else $HOME/.config/user-dirs.dirs.
// Empty when neither variable gives a place.
std::string UserDirsFilePath(const char* config_home, const char* home);

}  // namespace voxflight::window
