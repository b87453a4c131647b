// The message echo.
#include "frontends/common/message_echo.h"

#include <cstdio>

#include "app/program.h"

namespace voxflight {

void MessageEcho::AfterFrame(std::string_view message, int16_t message_timer, uint64_t now_ms) {
  const bool set_now = MessageSetInFrame(last_timer_, message_timer);
  last_timer_ = message_timer;
  if (!set_now) return;
  // A warning held on is set again in every frame; it stays for two seconds after the last.
  message_ = message;
  set_ms_ = now_ms;
  if (message == kHitMessage) CountHit();
}

void MessageEcho::CountHit() {
  ++hits_;
  std::snprintf(hits_text_.data(), hits_text_.size(), "hits: %d", hits_);
}

std::string_view MessageEcho::Shown(uint64_t now_ms) const {
  if (message_.empty() || now_ms - set_ms_ >= kShowMs) return {};
  return message_;
}

}  // namespace voxflight
