#!/usr/bin/env python3
"""The window's present cost with and without the shot's beams drawn over the picture.

    python3 bench/overlay_measure.py [BINARY] [ROUNDS]

Each round starts the game in mode 2 on its own Xvfb at 960x720 with --beams false, then true;
holds Space for 4 s of a 5 s flight (a shot every other frame, so the beams are fading nearly
all the time) and prints --frame-stats' last line."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_harness import Game, XServer  # noqa: E402

binary = sys.argv[1] if len(sys.argv) > 1 else "build/src/frontends/window/voxflight"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
for _ in range(rounds):
    for beams in ("false", "true"):
        server = XServer()
        try:
            with tempfile.TemporaryDirectory() as d:
                game = Game(server, binary, "--seed", "4660", "--start-mode", "2", "--frame-stats", "--beams", beams,
                            extra_env={"HOME": d, "XDG_CONFIG_HOME": d})
                game.await_window()
                game.focus()
                time.sleep(1.0)
                server.xdotool("keydown", "space")
                time.sleep(4.0)
                server.xdotool("keyup", "space")
                server.xdotool("key", "Escape")
                game.wait_exit(3)
                stats = [line for line in game.stderr().splitlines() if "present_ms" in line]
                print(f"beams={beams}", stats[-1] if stats else game.stderr()[-300:], flush=True)
        finally:
            server.stop()
