// What the window itself has to tell the player in its title, beside the game: for a moment
// (a screenshot saved, Start asking for a second press) or for good (a recording ended).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voxflight::window {

class TitleNotices {
 public:
  // `text` until `now_ms` + `duration_ms`, replacing any earlier brief notice.
  void Flash(std::string_view text, uint64_t now_ms, uint64_t duration_ms);
  // Ends a brief notice before its time.
  void Unflash();
  // `text` until changed; empty for none.
  void SetLasting(std::string_view text);

  // The notices at `now_ms`, the brief one first, joined by " - ". Returns true when they
  // have changed since the last call.
  bool Update(uint64_t now_ms);
  const std::string& text() const { return text_; }

 private:
  std::string flash_;
  uint64_t flash_until_ms_ = 0;
  std::string lasting_;
  std::string text_;
  bool flash_shown_ = false;
  bool dirty_ = false;
};

}  // namespace voxflight::window
