// Tests of the pause: the key, the focus, the setting that keeps focus loss from pausing, the
// player going on, and the end of the game through a pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/pause_state.h"
#include "platform/keyboard.h"

namespace voxflight {
namespace {

// Replays short histories of pause events on a fresh PauseState and compares the whole history as
// one string, one character per event. PauseAfterEach turns each Event into a call on the pause,
// then reads cause() and paused() back, so a wrong step shows at its own position in the string.
// The second test checks what EscapeWhilePaused returns and that it leaves the pause ended.
enum class Event { kKey, kLost, kLostSettingOff, kLostReadingLine, kGained, kResume, kEnd };

struct PauseCase {
  const char* name;
  std::vector<Event> events;
  // Paused after each event: 'k' by the key, 'f' by focus loss, '-' running.
  const char* expected;
};

// Each call builds its own PauseState, so rows of the table cannot affect one another. An empty
// list of events gives an empty string.
std::string PauseAfterEach(const std::vector<Event>& events) {
  PauseState pause;
  std::string states;
  for (const Event e : events) {
    switch (e) {
      case Event::kKey: pause.PauseKey(); break;
      case Event::kLost: pause.FocusLost(true, false); break;
      case Event::kLostSettingOff: pause.FocusLost(false, false); break;
      case Event::kLostReadingLine: pause.FocusLost(true, true); break;
      case Event::kGained: pause.FocusGained(); break;
      case Event::kResume: pause.Resume(); break;
      case Event::kEnd: pause.End(); break;
    }
    // cause() and paused() must agree. Where they don't, a '?' goes in, which no expected string
    // contains, so the row fails even if the cause alone is right.
    switch (pause.cause()) {
      case PauseState::Cause::kNone: states += pause.paused() ? '?' : '-'; break;
      case PauseState::Cause::kKey: states += pause.paused() ? 'k' : '?'; break;
      case PauseState::Cause::kFocus: states += pause.paused() ? 'f' : '?'; break;
    }
  }
  return states;
}

TEST(PauseTest, KeyFocusResumeAndEnd) {
  using enum Event;
  // Each expected string needs as many characters as its row has events. In the last row focus
  // loss gives 'f', the key ends that pause '-', the key pauses anew 'k', focus loss with the
  // setting off leaves 'k', and two resumes give '-' twice: "f-kk--".
  const PauseCase cases[] = {
      {"the key toggles", {kKey, kKey, kKey}, "k-k"},
      {"focus loss pauses, its return resumes", {kLost, kGained}, "f-"},
      {"with the setting off focus loss changes nothing", {kLostSettingOff, kGained}, "--"},
      {"a pause by the key outlasts the focus coming back", {kKey, kLost, kGained, kKey}, "kkk-"},
      {"the key ends a pause that focus loss began", {kLost, kKey, kGained}, "f--"},
      {"the key pauses again after a focus pause ended", {kLost, kGained, kKey}, "f-k"},
      {"focus gained while running does nothing", {kGained, kGained}, "--"},
      {"a second focus loss keeps the first cause", {kLost, kLost, kGained}, "ff-"},
      {"focus loss with the setting off keeps a key pause", {kKey, kLostSettingOff, kGained}, "kkk"},
      {"the end resumes any pause", {kKey, kEnd, kLost, kEnd}, "k-f-"},
      {"the end of a running game leaves it running", {kEnd}, "-"},
      {"focus lost while the line is read does not pause", {kLostReadingLine, kGained}, "--"},
      {"once the line is read focus loss pauses", {kLostReadingLine, kLost, kGained}, "-f-"},
      {"a key pause outlasts focus lost while the line is read", {kKey, kLostReadingLine, kGained}, "kkk"},
      {"going on ends a pause by the key or by focus loss", {kKey, kResume, kLost, kResume}, "k-f-"},
      {"without the focus's return a focus pause lasts until the player goes on",
       {kLost, kKey, kKey, kLostSettingOff, kResume, kResume}, "f-kk--"},
  };
  for (const PauseCase& c : cases) EXPECT_EQ(PauseAfterEach(c.events), c.expected) << c.name;
}

TEST(PauseTest, EscapeWhilePausedEndsThePauseWithThePhasesEndingKey) {
  struct Case {
    const char* name;
    bool key_pause;  // paused by the key, else by focus loss
    // Passed to EscapeWhilePaused only. No row combines it with a focus pause, since focus lost
    // while the line is read does not pause.
    bool reading_line;
    uint8_t key;
  };
  const Case cases[] = {
      {"in flight, paused by the key", true, false, kKeyEscape},
      {"in flight, paused by focus loss", false, false, kKeyEscape},
      {"at the line, paused by the key", true, true, kKeyEnter},
  };
  for (const Case& c : cases) {
    PauseState pause;
    if (c.key_pause) pause.PauseKey();
    else pause.FocusLost(true, false);
    // Stops the test here, because the checks below mean nothing unless a pause has begun.
    ASSERT_TRUE(pause.paused()) << c.name;
    // This call also ends the pause, so it must come before the check that paused() is false.
    EXPECT_EQ(pause.EscapeWhilePaused(c.reading_line), c.key) << c.name;
    EXPECT_FALSE(pause.paused()) << c.name;
  }
}

}  // namespace
}  // namespace voxflight
