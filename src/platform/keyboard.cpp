// The keystroke buffer, the per-frame poll and the line input of the no-mouse path.
#include "platform/keyboard.h"

#include "platform/screen.h"

namespace voxflight {

bool Keyboard::Push(Keystroke keystroke) {
  if (count_ == kCapacity) return false;
  slots_[static_cast<size_t>((head_ + count_) % kCapacity)] = keystroke;
  ++count_;
  return true;
}

KeyText Keyboard::PollKey() {
  if (count_ == 0) return {};
  const Keystroke k = slots_[static_cast<size_t>(head_)];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k.ascii == 0 ? KeyText::Extended(k.scan) : KeyText::Char(k.ascii);
}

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
