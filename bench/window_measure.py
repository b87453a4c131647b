#!/usr/bin/env python3
"""The window's input latency and processor time on a private Xvfb, as the window tests drive it.

usage: window_measure.py BINARY latency [PRESSES] [SIZE]
       window_measure.py BINARY[,BINARY...] cpu [SIZE] [RUNS] [idle] [--render-scale SCALE]

latency: presses 4 and 6 (and moves the pointer) PRESSES times at random moments, at least a
  frame apart and then as close as 5 ms, and prints for each
  the latency figures of --frame-stats: from each input event's time stamp to the end of the
  present of the frame that used it; with SIZE, in a window of that size (default 960x720).
cpu: the game's processor time over 5 s with the view turning at SIZE (default 960x720), RUNS
  rounds (default 5): the median and each run, from /proc/PID/stat (the window tests' figure)
  and from the threads' schedstat (nanoseconds), and the X server's own time over the same
  span (Xvfb draws the window in software: its share is what the display costs here, not the
  game). With several binaries, each round runs every one of them in turn, so that a busy
  machine weighs on all of them alike; with `idle`, the pointer left alone (only the targets
  move). The picture is the exact frame (render scale 1, as the window tests run it) unless
  --render-scale names another (`auto`: what players get by default); each run prints the
  scale it ended at and the way the window drew (renderer).
Needs Xvfb, xdotool and xwd (tests/e2e/window_harness.py).
"""

import glob
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_harness import Game, XServer, wait_for  # noqa: E402
from window_test import keeps_changing, picture_change  # noqa: E402


def stats(game):
    return dict(item.split("=", 1) for item in game.stderr().strip().splitlines()[-1].split())


def latency(binary, presses, low_s, size=None):
    width, height = (int(v) for v in size.split("x")) if size else (0, 0)
    server = XServer(max(1280, width + 64), max(1024, height + 64)) if size else XServer()
    try:
        game = Game(server, binary, "--seed", "4660", "--frame-stats")
        game.await_window()
        game.focus()
        if size:
            server.xdotool("windowsize", "--sync", game.window, width, height)
        time.sleep(0.5)
        rng = random.Random(1)
        for i in range(presses):
            if i % 4 == 3:
                server.xdotool("mousemove_relative", "--", str(rng.choice((-3, 3))), "0")
            else:
                server.xdotool("key", rng.choice(("4", "6")))
            time.sleep(rng.uniform(low_s, 0.045))  # random moments against the frame clock
        server.xdotool("key", "Escape")
        game.wait_exit(2)
        s = stats(game)
        print(f"inputs={s['inputs']} median_ms={s['latency_median_ms']} worst_ms={s['latency_worst_ms']} "
              f"fps={s['fps']} present_ms={s['present_ms']} step_cpu_ms={s['step_cpu_ms']}")
    finally:
        server.stop()


def process_seconds(pid):
    """User plus system time of a process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_run(binary, width, height, idle, scale):
    """One 5-second span: the game's share of a core by ticks and by schedstat, and Xvfb's."""
    # A screen larger than the window, so that the whole window is drawn and shown.
    server = XServer(max(1280, width + 64), max(1024, height + 64))
    try:
        game = Game(server, binary, "--seed", "4660", "--frame-stats", *(("--render-scale", scale) if scale else ()))
        game.await_window()
        game.focus()
        server.xdotool("windowsize", "--sync", game.window, width, height)
        wait_for(lambda: picture_change(game.screenshot(), game.screenshot()) < 0.05, 3, what="the picture to settle")

        def turning():
            server.xdotool("mousemove_relative", "--", str(max(width // 4, 20)), "0")
            return keeps_changing(game, 0.3)
        if not idle:
            wait_for(turning, 5, what="the view to keep turning")

        def thread_ns():
            return sum(int(open(f).read().split()[0]) for f in glob.glob(f"/proc/{game.proc.pid}/task/*/schedstat"))
        n0, c0, x0, t0 = thread_ns(), game.cpu_seconds(), process_seconds(server.proc.pid), time.monotonic()
        time.sleep(5.0)  # the span measured
        n1, c1, x1, t1 = thread_ns(), game.cpu_seconds(), process_seconds(server.proc.pid), time.monotonic()
        server.xdotool("key", "Escape")
        game.wait_exit(2)
        s = stats(game)
        return {"ticks": (c1 - c0) / (t1 - t0), "precise": (n1 - n0) / 1e9 / (t1 - t0), "xvfb": (x1 - x0) / (t1 - t0),
                "present_cpu_ms": float(s["present_cpu_ms"]), "step_cpu_ms": float(s["step_cpu_ms"]),
                "fps": float(s["fps"]), "scale": s.get("render_scale", "1"), "renderer": s["renderer"]}
    finally:
        server.stop()


def cpu(binaries, size, runs, idle, scale):
    width, height = (int(v) for v in size.split("x"))
    results = {binary: [] for binary in binaries}
    for round_number in range(runs):
        for binary in binaries:
            r = cpu_run(binary, width, height, idle, scale)
            results[binary].append(r)
            print(f"  round {round_number + 1} {binary}: {r['precise']:.2%} (Xvfb {r['xvfb']:.1%}) "
                  f"present_cpu_ms={r['present_cpu_ms']:.3f} step_cpu_ms={r['step_cpu_ms']:.3f} fps={r['fps']:.2f} "
                  f"render_scale={r['scale']} renderer={r['renderer']}",
                  flush=True)
    for binary, rs in results.items():
        def median(key):
            return statistics.median(r[key] for r in rs)

        def each(key, form):
            return " ".join(format(r[key], form) for r in rs)
        print(f"{binary} {size} {'idle' if idle else 'turning'}: /proc stat median {median('ticks'):.1%} "
              f"({each('ticks', '.1%')}); schedstat median {median('precise'):.2%} "
              f"({each('precise', '.2%')}); Xvfb median {median('xvfb'):.1%}; "
              f"present_cpu_ms {median('present_cpu_ms'):.3f} step_cpu_ms {median('step_cpu_ms'):.3f}")


def main():
    scale = None
    if "--render-scale" in sys.argv:
        at = sys.argv.index("--render-scale")
        if at + 1 >= len(sys.argv):
            print(__doc__)
            return 2
        scale = sys.argv[at + 1]
        del sys.argv[at:at + 2]
    if len(sys.argv) < 3 or sys.argv[2] not in ("latency", "cpu"):
        print(__doc__)
        return 2
    if sys.argv[2] == "latency":
        presses = int(sys.argv[3]) if len(sys.argv) > 3 else 200
        # Presses at least a frame and a bit apart, so that no key waits behind another in the
        # game's buffer (it takes one a frame); then as close as 5 ms, where some do.
        for low_s in (0.016, 0.005):
            print(f"gaps {low_s * 1000:.0f}..45 ms: ", end="", flush=True)
            latency(sys.argv[1], presses, low_s, sys.argv[4] if len(sys.argv) > 4 else None)
    else:
        cpu(sys.argv[1].split(","), sys.argv[3] if len(sys.argv) > 3 else "960x720", int(sys.argv[4]) if len(sys.argv) > 4 else 5,
            len(sys.argv) > 5 and sys.argv[5] == "idle", scale)
    return 0


if __name__ == "__main__":
    sys.exit(main())
