// When a host holds the game still: the pause key, the loss and return of the input focus, the
// player going on, and the end of the game, which no pause may hold up; no windowing library.
// The window and the page follow the same rules; only the window resumes on the focus's return
// (a page taken up again could throw the player straight back into the flight).
#pragma once

#include <cstdint>

namespace voxflight {

// The key that ends the game in its phase: Escape in flight, Enter while it reads its line.
uint8_t EndingKey(bool reading_line);

class PauseState {
 public:
  enum class Cause : uint8_t {
    kNone,   // running
    kKey,    // the player pressed the pause key; only that key resumes
    kFocus,  // the window lost the input focus; getting it back resumes
  };

  // The pause key: pauses a running game, resumes a paused one whatever paused it.
  void PauseKey();
  // The window lost the focus: pauses a running game unless the player turned that off or the
  // game is reading its line (a game without a mouse asks for one at the start, typed or played
  // back). A game reading its line only waits for keys, so there is nothing to hold still, and
  // a pause would keep the line's keys from it. A game the player paused stays paused for the key.
  void FocusLost(bool pause_on_focus_loss, bool reading_line);
  // The window has the focus again: ends a pause that losing it began. The player did not ask
  // for that pause, and nothing in the game can go wrong while it runs on, so coming back to
  // the window is the natural way out of it.
  void FocusGained();
  // The player goes on (the page's click on the picture or a stick's Escape): whatever paused.
  void Resume() { cause_ = Cause::kNone; }
  // The game is to end (Escape, the window closed): frames must run for it to read its key.
  void End() { Resume(); }
  // Escape pressed while paused: the game ends on its very next pass. Ends the pause and returns
  // the key the host puts in place of every key it still holds for the game, so that nothing
  // typed before the pause is read first (and a full queue cannot lose the Escape).
  uint8_t EscapeWhilePaused(bool reading_line) {
    End();
    return EndingKey(reading_line);
  }

  bool paused() const { return cause_ != Cause::kNone; }
  Cause cause() const { return cause_; }

 private:
  Cause cause_ = Cause::kNone;
};

}  // namespace voxflight
