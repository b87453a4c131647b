// The no-mouse path reads one line of text from the keyboard without ever waiting.
#pragma once

#include <array>
#include <string_view>

#include "platform/keyboard.h"

namespace voxflight {

class Screen;

// The line input of the no-mouse path: "? " prompt, echo, Backspace, at most 255 characters,
// ended by Enter. It is fed keystrokes as they arrive so that nothing in the game ever waits.
class LineInput {
 public:
  static constexpr int kMaxLength = 255;

  // Prints the prompt at the cursor.
  void Begin(Screen& screen);
  // Takes one key; returns true once Enter has ended the line (cursor then on the next row).
  bool Feed(Screen& screen, const KeyText& key);
  bool done() const { return done_; }
  std::string_view text() const { return {buffer_.data(), static_cast<size_t>(length_)}; }

 private:
  std::array<char, kMaxLength> buffer_{};
  int length_ = 0;
  bool done_ = false;
};

}  // namespace voxflight
