// The game's message line echoed beside the picture, long enough to read, and the flight's hit
// count: what the window's title and the page's bar show. No windowing library.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace voxflight {

// Whether a frame set the game's message, from the message timer the frame before left and the
// one this frame leaves. The frame counts the timer down after setting it, so a message set in
// this frame is one whose timer did not fall; a counting-down timer always falls, an idle one
// is 0 or below.
constexpr bool MessageSetInFrame(int16_t timer_before, int16_t timer_after) {
  return timer_after > 0 && timer_after >= timer_before;
}

// The game shows a message in its picture for a fraction of a second. Read after every frame,
// its message state tells when a message was set in that frame; the echo keeps the last one
// for two seconds and counts the hits.
class MessageEcho {
 public:
  static constexpr uint64_t kShowMs = 2000;

  // After a frame of the game has run at `now_ms`: its `message` and `message_timer`.
  void AfterFrame(std::string_view message, int16_t message_timer, uint64_t now_ms);
  // The message to show at `now_ms`, empty when there is none.
  std::string_view Shown(uint64_t now_ms) const;
  int hits() const { return hits_; }
  // The hit count as the hosts show it ("hits: 3").
  std::string_view hits_text() const { return hits_text_.data(); }

 private:
  void CountHit();

  int16_t last_timer_ = 0;
  std::string_view message_;
  uint64_t set_ms_ = 0;
  int hits_ = 0;
  std::array<char, 20> hits_text_{"hits: 0"};
};

}  // namespace voxflight
