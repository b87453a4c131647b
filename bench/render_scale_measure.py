#!/usr/bin/env python3
"""The window at a large size with the high-resolution picture: the scale it settles at, the
frames a second it holds and the share of the cores it takes, beside the exact frame.

usage: render_scale_measure.py BINARY [SIZE] [RUNS] [SCALES]

For each of RUNS rounds (default 3), each render scale in SCALES (default auto,1; comma
separated) runs in turn in a SIZE window (default 1920x1440) on a private Xvfb with the view
turning, and after 2 s for the scale to settle, 5 s are measured: fps and the render scale at
the end (from --frame-stats), the game's processor time over all its threads (schedstat) and
the X server's, as shares of one core. Prints each run and the medians.
"""

import glob
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_harness import Game, XServer, wait_for  # noqa: E402
from window_test import keeps_changing  # noqa: E402
from window_measure import process_seconds, stats  # noqa: E402


def run(binary, width, height, scale):
    server = XServer(width + 80, height + 60)
    try:
        game = Game(server, binary, "--seed", "4660", "--frame-stats", "--render-scale", scale,
                    "--window-size", f"{width}x{height}")
        game.await_window()
        game.focus()

        def turning():
            server.xdotool("mousemove_relative", "--", str(width // 4), "0")
            return keeps_changing(game, 0.3)
        wait_for(turning, 5, what="the view to keep turning")
        time.sleep(2.0)  # the governor's steps, before the span measured

        def thread_ns():
            return sum(int(open(f).read().split()[0]) for f in glob.glob(f"/proc/{game.proc.pid}/task/*/schedstat"))
        n0, x0, t0 = thread_ns(), process_seconds(server.proc.pid), time.monotonic()
        time.sleep(5.0)  # the span measured
        n1, x1, t1 = thread_ns(), process_seconds(server.proc.pid), time.monotonic()
        server.xdotool("key", "Escape")
        game.wait_exit(3)
        s = stats(game)
        return {"fps": float(s["fps"]), "scale": int(s["render_scale"]), "game": (n1 - n0) / 1e9 / (t1 - t0),
                "xvfb": (x1 - x0) / (t1 - t0), "present_ms": float(s["present_ms"])}
    finally:
        server.stop()


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 2
    binary = sys.argv[1]
    width, height = (int(v) for v in (sys.argv[2] if len(sys.argv) > 2 else "1920x1440").split("x"))
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    scales = (sys.argv[4] if len(sys.argv) > 4 else "auto,1").split(",")
    results = {scale: [] for scale in scales}
    for round_number in range(runs):
        for scale in scales:
            r = run(binary, width, height, scale)
            results[scale].append(r)
            print(f"  round {round_number + 1} render-scale {scale}: render_scale={r['scale']} fps={r['fps']:.2f} "
                  f"game {r['game']:.1%} Xvfb {r['xvfb']:.1%} present_ms={r['present_ms']:.2f}", flush=True)
    for scale, rs in results.items():
        def median(key):
            return statistics.median(r[key] for r in rs)
        print(f"render-scale {scale} at {width}x{height}, turning: scale {sorted(r['scale'] for r in rs)}, "
              f"fps median {median('fps'):.2f}, game median {median('game'):.1%} of a core "
              f"({' '.join(format(r['game'], '.1%') for r in rs)}), Xvfb median {median('xvfb'):.1%}, "
              f"present_ms median {median('present_ms'):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
