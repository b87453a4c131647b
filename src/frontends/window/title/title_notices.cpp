// The window's own notices, brief and lasting, as one text for its title.
#include "frontends/window/title/title_notices.h"

namespace voxflight::window {

void TitleNotices::Flash(std::string_view text, uint64_t now_ms, uint64_t duration_ms) {
  flash_.assign(text);
  flash_until_ms_ = now_ms + duration_ms;
  dirty_ = true;
}

void TitleNotices::Unflash() {
  if (flash_until_ms_ == 0) return;
  flash_until_ms_ = 0;
  dirty_ = true;
}

void TitleNotices::SetLasting(std::string_view text) {
  if (lasting_ == text) return;
  lasting_.assign(text);
  dirty_ = true;
}

bool TitleNotices::Update(uint64_t now_ms) {
  const bool flash = !flash_.empty() && now_ms < flash_until_ms_;
  if (!dirty_ && flash == flash_shown_) return false;
  dirty_ = false;
  flash_shown_ = flash;
  // Built in place: the string keeps its room, so showing a notice again costs no allocation.
  text_.clear();
  if (flash) text_.append(flash_);
  if (flash && !lasting_.empty()) text_.append(" - ");
  text_.append(lasting_);
  return true;
}

}  // namespace voxflight::window
