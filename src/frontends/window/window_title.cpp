// Composing the window's title from its brief and lasting messages.
#include "frontends/window/window_title.h"

namespace voxflight::window {

void WindowTitle::Flash(std::string_view text, uint64_t now_ms, uint64_t duration_ms) {
  flash_.assign(text);
  flash_until_ms_ = now_ms + duration_ms;
  dirty_ = true;
}

void WindowTitle::SetLasting(std::string_view text) {
  if (lasting_ == text) return;
  lasting_.assign(text);
  dirty_ = true;
}

bool WindowTitle::Update(uint64_t now_ms) {
  const bool flash = !flash_.empty() && now_ms < flash_until_ms_;
  if (!dirty_ && flash == flash_shown_) return false;
  dirty_ = false;
  flash_shown_ = flash;
  // Built in place: the string keeps its room, so a title of the same or a shorter length
  // costs no allocation.
  title_.assign(kName);
  if (flash) title_.append(" - ").append(flash_);
  if (!lasting_.empty()) title_.append(" - ").append(lasting_);
  return true;
}

}  // namespace voxflight::window
