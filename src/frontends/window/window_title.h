// The window's title: the program's name, and what the window has to tell the player for a
// moment (a screenshot saved, Start asking for a second press) or for good (a recording ended).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voxflight::window {

class WindowTitle {
 public:
  static constexpr std::string_view kName = "voxflight";

  // `text` in the title until `now_ms` + `duration_ms`, replacing any earlier brief message.
  void Flash(std::string_view text, uint64_t now_ms, uint64_t duration_ms);
  // Ends a brief message before its time.
  void Unflash() { flash_until_ms_ = 0; }
  // `text` in the title until changed; empty for none.
  void SetLasting(std::string_view text);

  // The title at `now_ms`: the name, then the brief message, then the lasting one. Returns
  // true when it differs from the title last returned (the caller then shows it).
  bool Update(uint64_t now_ms);
  const std::string& text() const { return title_; }

 private:
  std::string flash_;
  uint64_t flash_until_ms_ = 0;
  std::string lasting_;
  std::string title_{kName};
  bool flash_shown_ = false;
  bool dirty_ = true;
};

}  // namespace voxflight::window
