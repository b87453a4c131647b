// Pausing: P pauses and resumes; the page losing focus pauses too, when that setting is on. A
// pause from lost focus lasts until the player resumes, so that coming back to the page never
// throws them straight into the flight.

export class PauseState {
  constructor() {
    this.paused = false;
  }

  // P. Returns whether the game is paused now.
  Toggle() {
    this.paused = !this.paused;
    return this.paused;
  }

  // The page was hidden or lost focus.
  FocusLost(pause_on_focus_loss) {
    if (pause_on_focus_loss) this.paused = true;
    return this.paused;
  }

  // Escape, a click on the picture, or a new game: the flight goes on.
  Resume() {
    this.paused = false;
    return this.paused;
  }
}
