// The window's title.
#include "frontends/window/title/message_echo.h"

#include <cstdio>
#include <cstring>

namespace voxflight::window {

// Builds the window title from the non-empty parts and returns true only when it differs from the
// last one kept, so the caller can skip needless updates.
bool WindowTitle::Set(bool paused, std::string_view notices, std::string_view message, std::string_view hits) {
  std::array<char, 192> text{};
  int at = std::snprintf(text.data(), text.size(), "voxflight");
  auto append = [&](const char* format, auto... values) {
    // snprintf returns the untruncated length, so at can pass 192; later parts are then skipped
    // and the size cannot wrap.
    if (at >= 0 && static_cast<size_t>(at) < text.size()) {
      at += std::snprintf(text.data() + at, text.size() - static_cast<size_t>(at), format, values...);
    }
  };
  if (paused) append(" - paused");
  if (!notices.empty()) append(" - %.*s", static_cast<int>(notices.size()), notices.data());
  if (!message.empty()) append(" - %.*s", static_cast<int>(message.size()), message.data());
  if (!hits.empty()) append(" - %.*s", static_cast<int>(hits.size()), hits.data());
  if (std::strcmp(text.data(), text_.data()) == 0) return false;
  text_ = text;
  return true;
}

}  // namespace voxflight::window
