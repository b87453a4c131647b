// The message echo and the title.
#include "frontends/window/message_echo.h"

#include <cstdio>
#include <cstring>

#include "app/program.h"

namespace voxflight::window {

// Infers from the game's message timer when a message was set, keeps it for a display time in
// milliseconds and counts the hits; WindowTitle joins such text into the title and reports whether
// it changed. A running countdown, 40 then 39, sets nothing, while a timer that rises or stays
// equal above zero counts as set again.
void MessageEcho::AfterFrame(std::string_view message, int16_t message_timer, uint64_t now_ms) {
  const bool set_now = message_timer > 0 && message_timer >= last_timer_;
  last_timer_ = message_timer;
  if (!set_now) return;
  // A warning held on is set again in every frame; it stays for two seconds after the last.
  message_ = message;
  set_ms_ = now_ms;
  if (message == kHitMessage) ++hits_;
}

std::string_view MessageEcho::Shown(uint64_t now_ms) const {
  if (message_.empty() || now_ms - set_ms_ >= kShowMs) return {};
  return message_;
}

bool WindowTitle::Set(bool paused, std::string_view notices, std::string_view message, int hits) {
  std::array<char, 192> text{};
  int at = std::snprintf(text.data(), text.size(), "voxflight");
  auto append = [&](const char* format, auto... values) {
    // snprintf returns the length it wanted, so after a cut `at` can pass the end; later parts are
    // then left out.
    if (at >= 0 && static_cast<size_t>(at) < text.size()) {
      at += std::snprintf(text.data() + at, text.size() - static_cast<size_t>(at), format, values...);
    }
  };
  if (paused) append(" - paused");
  if (!notices.empty()) append(" - %.*s", static_cast<int>(notices.size()), notices.data());
  if (!message.empty()) append(" - %.*s", static_cast<int>(message.size()), message.data());
  if (hits > 0) append(" - hits: %d", hits);
  if (std::strcmp(text.data(), text_.data()) == 0) return false;
  text_ = text;
  return true;
}

}  // namespace voxflight::window
