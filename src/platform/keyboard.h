// The keyboard: a 15-keystroke buffer like the PC's, polled once per frame without waiting.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace voxflight {

// The text of one keyboard poll: empty, one character, or two (code 0, then the scan code).
class KeyText {
 public:
  KeyText() = default;
  static KeyText Char(uint8_t code) { return KeyText(code, 0, 1); }
  static KeyText Extended(uint8_t scan) { return KeyText(0, scan, 2); }

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // True when the text is exactly this one character.
  bool Is(char c) const { return size_ == 1 && chars_[0] == static_cast<uint8_t>(c); }
  uint8_t operator[](int i) const { return chars_[static_cast<size_t>(i)]; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(chars_.data()), static_cast<size_t>(size_)};
  }
  friend bool operator==(const KeyText&, const KeyText&) = default;

 private:
  KeyText(uint8_t first, uint8_t second, uint8_t size) : chars_{first, second}, size_(size) {}
  std::array<uint8_t, 2> chars_{};
  uint8_t size_ = 0;
};

inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyBackspace = 8;

struct Keystroke {
  uint8_t ascii = 0;  // 0 for an extended key
  uint8_t scan = 0;   // the PC scan code; only read for an extended key
};

class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // Queues one keystroke; a keystroke arriving while the buffer is full is dropped (returns false).
  bool Push(Keystroke keystroke);
  bool PushChar(uint8_t ascii) { return Push({ascii, 0}); }
  bool PushExtended(uint8_t scan) { return Push({0, scan}); }
  // Takes at most one keystroke; never waits.
  KeyText PollKey();
  int pending() const { return count_; }
  // The keystroke the next poll takes, for a host that records what the game read; nullptr
  // when none waits.
  const Keystroke* Next() const { return count_ > 0 ? &slots_[static_cast<size_t>(head_)] : nullptr; }
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<Keystroke, kCapacity> slots_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace voxflight
