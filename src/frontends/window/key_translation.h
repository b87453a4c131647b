// Window keyboard events turned into the PC keystrokes the game reads; free of any windowing library.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontends/common/key_bindings.h"
#include "frontends/common/keys.h"
#include "platform/keyboard.h"

namespace voxflight::window {

using keys::HostKey;
namespace scan = keys::scan;
using keys::ArrowDigit;

struct KeyModifiers {
  bool shift = false;
  bool num_lock = false;
};

// Feeds key-down and text events, in the order they arrive, into the keystroke buffer.
//
// Printable characters come from text events, so shift states and keyboard layouts are the
// system's business. The keypad is the exception: not every system sends text for it, and the
// Num Lock state a library tracks can disagree with the one the system used. So a keypad
// key-down is held back: text arriving right after it is what the key meant; when none has
// arrived by the end of the batch of events, the key-down is translated on its own (a digit
// with Num Lock, a cursor key without), and a text event that turns up later for it is
// swallowed instead of arriving twice.
class KeyTranslator {
 public:
  void KeyDown(HostKey key, KeyModifiers modifiers, Keyboard& keyboard);
  void Text(std::string_view utf8, Keyboard& keyboard);
  // No more events in this batch: a keypad key still held back is translated now.
  void EndOfEvents(Keyboard& keyboard);
  // Whether the arrows (the keypad's too, with the digits off) type ArrowDigit instead of
  // their extended keys; off while the game reads a line of text, which has no use for digits
  // that were never typed.
  void set_arrows_steer(bool on) { arrows_steer_ = on; }
  // While the arrows steer (the game flies), every other key goes through the player's
  // bindings; `bindings` must outlive the translator.
  void set_bindings(const keys::Bindings& bindings) { bindings_ = &bindings; }

 private:
  // An extended key, or the digit it stands for while the arrows steer.
  void PushExtended(uint8_t scan, Keyboard& keyboard) const;
  // A keystroke of a key that is no arrow, through the bindings while the game flies.
  void Give(keys::Keystroke keystroke, Keyboard& keyboard) const;
  // Printable ASCII of `utf8` (the bytes of other characters are skipped), through Give.
  void PushText(std::string_view utf8, Keyboard& keyboard) const;
  // Pushes what the held-back keypad key stands for without its text.
  void ReleaseHeldKey(Keyboard& keyboard);

  HostKey held_key_ = HostKey::kOther;  // kOther: none held back
  KeyModifiers held_modifiers_;
  // The character of a keypad key already translated without its text, until the next key.
  char late_echo_ = 0;
  bool arrows_steer_ = false;
  const keys::Bindings* bindings_ = nullptr;  // nullptr: the default keys
};

}  // namespace voxflight::window
