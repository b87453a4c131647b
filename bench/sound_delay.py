#!/usr/bin/env python3
"""The window's delay from a key to its sound, through SDL's file-writing audio driver.

usage: sound_delay.py BINARY [PRESSES]

Presses Space PRESSES times (default 30) at random moments 0.4 to 0.6 s apart in a live game on a
private Xvfb, with SDL_AUDIODRIVER=disk, and times each shot's first sample from the moment the
key was sent (through XTest, from this process) to the moment the driver wrote it (the file is written as the device plays, in
10 ms blocks; its size is polled every millisecond). Prints the median and the worst, and each.
Needs Xvfb, xdotool and xwd (tests/e2e/window_harness.py).
"""

import ctypes
import ctypes.util
import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_harness import Game, XServer  # noqa: E402
from window_sound import RATE, StreamWatch, read_stream, sounding  # noqa: E402


class KeySender:
    """Sends a key through the XTest extension from this process (xdotool's start-up alone
    takes about 20 ms, too much to time by)."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.t = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        self.space = self.x.XKeysymToKeycode(self.dpy, 0x20)

    def press(self):
        self.t.XTestFakeKeyEvent(self.dpy, self.space, 1, 0)
        self.t.XTestFakeKeyEvent(self.dpy, self.space, 0, 0)
        self.x.XFlush(self.dpy)

    def close(self):
        self.x.XCloseDisplay(self.dpy)


def main():
    binary = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    server = XServer()
    try:
        with tempfile.TemporaryDirectory() as d:
            sound_file = os.path.join(d, "sound.raw")
            watch = StreamWatch(sound_file)
            game = Game(server, binary, "--seed", "4660",
                        extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": sound_file})
            game.await_window()
            game.focus()
            time.sleep(1.0)
            keys = KeySender(server.display)
            sent = []
            for _ in range(presses):
                sent.append(time.monotonic())
                keys.press()
                time.sleep(random.uniform(0.4, 0.6))
            keys.close()
            server.xdotool("key", "Escape")
            game.wait_exit(5)
            watch.stop()
            runs = sounding(read_stream(sound_file))
            if len(runs) != presses:
                print(f"{len(runs)} sounds for {presses} presses", file=sys.stderr)
                return 1
            delays = [1000 * (watch.written_at(start) - at) for (start, _), at in zip(runs, sent)]
            print(f"key to sound: median {statistics.median(delays):.1f} ms, worst {max(delays):.1f} ms, "
                  f"best {min(delays):.1f} ms over {presses} presses")
            print("each: " + " ".join(f"{x:.1f}" for x in delays))
            print(f"stream: {runs[-1][1] / RATE:.1f} s")
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
