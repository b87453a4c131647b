// The keystroke buffer and the per-frame poll.
#include "platform/keyboard.h"

namespace voxflight {

// Keeps keystrokes in a ring with the oldest at head_; a push writes count_ slots further on,
// wrapping, so head_ 13 with 4 waiting writes slot 2.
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

}  // namespace voxflight
