// Full screen for the stage (the picture and its overlay), by button or key. While it lasts the
// page asks to keep Escape, so that Escape reaches the game at once instead of leaving full screen.

// Enters full screen with `stage`, or leaves it.
export function ToggleFullscreen(stage) {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  stage
    .requestFullscreen()
    .then(() => {
      // In full screen, Chromium lets the page keep Escape, so it reaches the game at once;
      // Alt+Enter and F11 still leave full screen.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(["Escape"]).catch(() => {});
    })
    .catch(() => {});
}

// For the fullscreenchange event: out of full screen, Escape is the browser's again.
export function LeftFullscreen() {
  if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
}
