// The line input of the no-mouse path: prompt, echo, Backspace, Enter.
#include "platform/line_input.h"

#include "platform/screen.h"

namespace voxflight {

void LineInput::Begin(Screen& screen) {
  length_ = 0;
  done_ = false;
  screen.Print("? ");
}

bool LineInput::Feed(Screen& screen, const KeyText& key) {
  if (done_ || key.size() != 1) return done_;  // extended keys and empty polls are ignored
  const uint8_t c = key[0];
  if (c == kKeyEnter) {
    screen.PrintLine({});
    done_ = true;
  } else if (c == kKeyBackspace) {
    if (length_ > 0) {
      --length_;
      screen.EraseBack();
    }
  } else if (c >= 32 && c < 127 && length_ < kMaxLength) {
    buffer_[static_cast<size_t>(length_++)] = static_cast<char>(c);
    screen.Print(std::string_view(&buffer_[static_cast<size_t>(length_ - 1)], 1));
  }
  return done_;
}

}  // namespace voxflight
