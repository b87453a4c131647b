// Tests of the window's key translation: control and extended keys, the keypad with and without
// its text, layouts, non-ASCII text and the full buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/window/input/key_translation.h"

namespace voxflight::window {
namespace {

// One event as the window delivers it: a key-down, a text, or the end of a batch.
struct Event {
  // The kind decides which of the other fields count: key and modifiers for kDown, text for kText,
  // none for kEnd.
  enum Kind { kDown, kText, kEnd } kind;
  HostKey key = HostKey::kOther;
  KeyModifiers modifiers;
  const char* text = "";
};

// The parameters put Num Lock first, but KeyModifiers is filled with shift first, hence the swap
// in the body.
Event Down(HostKey key, bool num_lock = false, bool shift = false) {
  return {Event::kDown, key, {shift, num_lock}, ""};
}
Event Text(const char* text) { return {Event::kText, HostKey::kOther, {}, text}; }
Event End() { return {Event::kEnd, HostKey::kOther, {}, ""}; }

// What the game's polls read back, as text: characters as themselves, an extended key as
// "<0xNN>", control characters as "<N>".
std::string Translate(const std::vector<Event>& events, bool arrows_steer = false) {
  // Translator and keyboard are new for each call, so no held key, awaited text or buffered
  // character passes from one case to the next.
  KeyTranslator translator;
  translator.set_arrows_steer(arrows_steer);
  Keyboard keyboard;
  // No end of batch is added after the last event. A sequence that needs a waiting keypad key
  // settled has to finish with End() itself.
  for (const Event& e : events) {
    if (e.kind == Event::kDown) translator.KeyDown(e.key, e.modifiers, keyboard);
    if (e.kind == Event::kText) translator.Text(e.text, keyboard);
    if (e.kind == Event::kEnd) translator.EndOfEvents(keyboard);
  }
  std::string out;
  // Nothing is polled until all events are in, so the keyboard's buffer limit applies to the whole
  // sequence. An empty KeyText means the buffer has run out.
  for (KeyText k = keyboard.PollKey(); !k.empty(); k = keyboard.PollKey()) {
    char buffer[16];
    // Two bytes mean an extended key, with its scan code in the second. This has to be tested
    // before the first byte is looked at as a character.
    if (k.size() == 2) {
      std::snprintf(buffer, sizeof buffer, "<0x%02X>", k[1]);
      out += buffer;
    } else if (k[0] < 32) {
      std::snprintf(buffer, sizeof buffer, "<%d>", k[0]);
      out += buffer;
    } else {
      out += static_cast<char>(k[0]);
    }
  }
  return out;
}

struct KeyCase {
  HostKey key;
  const char* expected;
};

TEST(SdlKeysTest, ControlKeysArriveAsTheirCharacters) {
  const KeyCase cases[] = {
      {HostKey::kEscape, "<27>"},      {HostKey::kEnter, "<13>"}, {HostKey::kKeypadEnter, "<13>"},
      {HostKey::kBackspace, "<8>"},    {HostKey::kTab, "<9>"},    {HostKey::kOther, ""},
  };
  // The End() after the key-down shows that a control key arrives once and that closing the batch
  // adds nothing. HostKey::kOther gives an empty result because it waits for text.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Translate({Down(c.key), End()}), c.expected) << static_cast<int>(c.key);
  }
}

TEST(SdlKeysTest, ExtendedKeysCarryThePcScanCode) {
  const KeyCase cases[] = {
      {HostKey::kUp, "<0x48>"},     {HostKey::kDown, "<0x50>"},     {HostKey::kLeft, "<0x4B>"},
      {HostKey::kRight, "<0x4D>"},  {HostKey::kHome, "<0x47>"},     {HostKey::kEnd, "<0x4F>"},
      {HostKey::kPageUp, "<0x49>"}, {HostKey::kPageDown, "<0x51>"}, {HostKey::kInsert, "<0x52>"},
      {HostKey::kDelete, "<0x53>"}, {HostKey::kF1, "<0x3B>"},       {HostKey::kF2, "<0x3C>"},
      {HostKey::kF5, "<0x3F>"},     {HostKey::kF9, "<0x43>"},       {HostKey::kF10, "<0x44>"},
      {HostKey::kF11, "<0x85>"},    {HostKey::kF12, "<0x86>"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Translate({Down(c.key), End()}), c.expected) << static_cast<int>(c.key);
  }
}

TEST(SdlKeysTest, PrintableCharactersComeFromText) {
  // The key-down of an ordinary key adds nothing; its text is the character, shift included.
  EXPECT_EQ(Translate({Down(HostKey::kOther, false, true), Text("+"), End()}), "+");
  EXPECT_EQ(Translate({Down(HostKey::kOther), Text("x"), Down(HostKey::kOther), Text("X"), End()}), "xX");
  // Text needs neither a key-down before it nor an end of batch after it to reach the buffer.
  EXPECT_EQ(Translate({Text("-"), Text(" "), Text("8")}), "- 8");
}

TEST(SdlKeysTest, OnlyPlainAsciiReachesTheGame) {
  // The two UTF-8 bytes are both above 0x7F and both are dropped, so no half of a character gets
  // through.
  EXPECT_EQ(Translate({Text("\xC3\xA9")}), "");            // é
  EXPECT_EQ(Translate({Text("a\xE2\x82\xAC b")}), "a b");  // a€ b
  // DEL is a single ASCII byte but not a printable one, so it is dropped as well.
  EXPECT_EQ(Translate({Text("\x7F")}), "");
}

struct SequenceCase {
  const char* name;
  std::vector<Event> events;
  const char* expected;
};

// A keypad key-down is held until its text, another key-down or the end of the batch settles it.
// Text that comes in time replaces the held key. Without text, the key counts as a digit when
// exactly one of Num Lock and shift is on, otherwise as a cursor key.
TEST(SdlKeysTest, KeypadArrivesOnceWhetherOrNotTextFollows) {
  // Once End() has settled a keypad key, one matching text is still awaited and swallowed. Keypad
  // 8 with Num Lock, End, "8", "8" gives "88": one from the key, none from the first text, one
  // from the second. A new key-down ends the wait, so the main row's 8 typed next is kept.
  const SequenceCase cases[] = {
      {"digit with its text", {Down(HostKey::kKeypad8, true), Text("8"), End()}, "8"},
      {"digit without text, Num Lock on", {Down(HostKey::kKeypad8, true), End()}, "8"},
      {"cursor key without Num Lock", {Down(HostKey::kKeypad8), End()}, "<0x48>"},
      {"shift turns the digits on", {Down(HostKey::kKeypad4, false, true), End()}, "4"},
      {"shift turns the digits off", {Down(HostKey::kKeypad4, true, true), End()}, "<0x4B>"},
      {"the middle key without Num Lock", {Down(HostKey::kKeypad5), End()}, ""},
      {"period without Num Lock is Delete", {Down(HostKey::kKeypadPeriod), End()}, "<0x53>"},
      {"Num Lock off but the system sent the digit",
       {Down(HostKey::kKeypad8), Text("8"), End()}, "8"},
      {"the layout's character wins", {Down(HostKey::kKeypadPeriod, true), Text(","), End()}, ","},
      {"text arriving a batch late is swallowed",
       {Down(HostKey::kKeypad8, true), End(), Text("8"), End()}, "8"},
      {"late text after a cursor key is swallowed",
       {Down(HostKey::kKeypad4), End(), Text("4"), End()}, "<0x4B>"},
      {"only one late text is swallowed",
       {Down(HostKey::kKeypad8, true), End(), Text("8"), Text("8")}, "88"},
      {"the main row's same digit after a keypad key is kept",
       {Down(HostKey::kKeypad8, true), End(), Down(HostKey::kOther), Text("8"), End()}, "88"},
      {"operators with and without text",
       {Down(HostKey::kKeypadPlus), End(), Down(HostKey::kKeypadMinus), Text("-"), Down(HostKey::kKeypadMultiply),
        Down(HostKey::kKeypadDivide), End()},
       "+-*/"},
      {"a held key goes before the next key",
       {Down(HostKey::kKeypad8), Down(HostKey::kEscape), End()}, "<0x48><27>"},
      {"repeats", {Down(HostKey::kKeypadPlus), Text("+"), Down(HostKey::kKeypadPlus), Text("+"), End()}, "++"},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(Translate(c.events), c.expected) << c.name;
  }
}

TEST(SdlKeysTest, KeysBeyondTheBufferAreDropped) {
  // Twenty letters are offered and the first 15 stay. A full buffer refuses new keys and does not
  // push out old ones.
  EXPECT_EQ(Translate({Text("abcdefghijklmnopqrst")}), "abcdefghijklmno");
  // Fourteen letters and Escape fill the 15 places, so the Up key after them is lost.
  EXPECT_EQ(Translate({Text("abcdefghijklmn"), Down(HostKey::kEscape), Down(HostKey::kUp)}), "abcdefghijklmn<27>");
}

// While steering, the arrows become the digits 4, 6, 8 and 2, whether they come from the arrow
// keys or from the keypad without Num Lock.
TEST(SdlKeysTest, ArrowsTypeTheTurnAndStepKeysWhileTheySteer) {
  // Only the four arrows change: keypad 9 without Num Lock is still Page Up, <0x49>. Keypad 8 with
  // Num Lock and its text gives a single 8, so steering does not add a second one.
  const SequenceCase cases[] = {
      {"left and right turn", {Down(HostKey::kLeft), Down(HostKey::kRight), End()}, "46"},
      {"up and down step", {Down(HostKey::kUp), Down(HostKey::kDown), End()}, "82"},
      {"held down, each repeat is a key", {Down(HostKey::kLeft), Down(HostKey::kLeft), Down(HostKey::kLeft)}, "444"},
      {"the keypad's arrows too", {Down(HostKey::kKeypad4), End(), Down(HostKey::kKeypad2), End()}, "42"},
      {"the keypad's digits are digits", {Down(HostKey::kKeypad8, true), Text("8"), End()}, "8"},
      {"other extended keys stay extended",
       {Down(HostKey::kHome), Down(HostKey::kKeypad9), Down(HostKey::kF1), End()}, "<0x47><0x49><0x3B>"},
      {"in order with the other keys", {Text("m"), Down(HostKey::kUp), Text(" "), End()}, "m8 "},
  };
  for (const SequenceCase& c : cases) {
    // The true turns steering on before the first event.
    EXPECT_EQ(Translate(c.events, true), c.expected) << c.name;
  }
  // While the game reads a line, the arrows stay the extended keys they are.
  EXPECT_EQ(Translate({Down(HostKey::kLeft), Down(HostKey::kUp), Down(HostKey::kKeypad6), End()}, false),
            "<0x4B><0x48><0x4D>");
}

}  // namespace
}  // namespace voxflight::window
