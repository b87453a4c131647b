#!/usr/bin/env python3
"""The window's sound on a private X server, through SDL's file-writing audio driver.

usage: window_sound.py --binary VOXFLIGHT --replay VOXFLIGHT-REPLAY CASE

`stream`: a recorded flight with a turn, shots, a hit, a warning, the map, a view mode and a
pause, played back twice with SDL_AUDIODRIVER=disk. Each sound must begin where its frame was
flown (the file is written as the device plays, so the moment its bytes arrive is the moment it
sounds), the pause must be silent, and the second playback must make the same sounds.
`focus`: leaving the window silences it, the game flying on.
`no_device`: with a driver that does not exist the game says one line and plays on.
Exit status 0 pass, 1 fail, 77 skipped (a tool is missing).
"""

import array
import bisect
import json
import math
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import Failure, Game, XServer, run_cases, stop_all, wait_for  # noqa: E402

SEED = "4660"
RATE = 48000
FRAME_S = 1 / 70
BUFFER_S = 0.010          # the window's audio buffer
# The frame loop and the audio thread each wake a little late on a busy machine: up to about
# 3 ms beyond a frame and the buffer with 14 of 15 cores busy, 20 ms with several suites running
# beside this one. The allowance keeps the case from failing on load while it still sees a sound
# given to the wrong event (the flight's sounds are 60 frames, 0.86 s, apart or more) or held
# back by frames; the delay itself is measured by bench/sound_delay.py.
WAKE_S = 0.040
SILENT = 0.0              # the mixer writes exact zeros when nothing sounds
GAP_S = 0.06              # silence that parts two sounds (the radar's pips are 40 ms apart)

# The flight (with this seed, the shot in frame 138 hits; the right button held from frame 290
# brings the horizon to its highest row, and the radar warning with it, in frame 398).
FLIGHT = [f"# seed {SEED}",
          "46 320 100 - 6", "91 320 100 - -", "1 320 100 - space", "61 320 100 - none",
          "1 320 100 - space", "59 320 100 - none", "1 320 100 - space", "29 320 100 - none",
          "130 320 100 R none", "60 320 100 - none", "1 320 100 - m", "59 320 100 - none",
          "1 320 100 - c", "60 320 100 - none", "200 320 100 - 6"]
# Each sound that begins after silence and the frame it belongs to: the wind of turning by key,
# the shot that hits (shot and hit together), two more shots, the radar warning (once, though
# it is set in every frame the button is held at the top), the map, view mode 3, turning again.
SOUNDS = [("wind", 1), ("shot and hit", 138), ("shot", 200), ("shot", 260), ("radar warning", 398),
          ("map", 480), ("view mode", 540), ("wind", 601)]
TONES = {"radar warning": 1500, "map": 1800, "view mode": 660}


def log(message):
    print(message, flush=True)


class StreamWatch:
    """When each byte of the sound file was written: its size polled about every millisecond.
    A byte was written after the last poll that did not see it and by the first that did."""

    def __init__(self, path):
        self.path = path
        self.times, self.sizes = [], []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._poll, daemon=True)
        self._thread.start()

    def _poll(self):
        while not self._stop.is_set():
            try:
                size = os.stat(self.path).st_size
            except FileNotFoundError:
                size = 0
            self.times.append(time.monotonic())
            self.sizes.append(size)
            time.sleep(0.001)

    def stop(self):
        self._stop.set()
        self._thread.join()

    def written_between(self, sample):
        """(earliest, latest): the moments between which the file came to hold sample `sample`."""
        i = bisect.bisect_right(self.sizes, 4 * sample)
        if i == len(self.sizes):
            raise Failure(f"sample {sample} was never seen written")
        return (self.times[i - 1] if i > 0 else self.times[0]), self.times[i]

    def written_at(self, sample):
        return self.written_between(sample)[1]


def read_stream(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def sounding(samples):
    """(start, end) of each stretch of sound, stretches parted by at least GAP_S of silence."""
    gap = int(GAP_S * RATE)
    runs, start, last = [], None, None
    for i, x in enumerate(samples):
        if abs(x) > SILENT:
            if start is None:
                start = i
            elif i - last > gap:
                runs.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        runs.append((start, last + 1))
    return runs


def energy_at(samples, hz):
    w = 2 * math.pi * hz / RATE
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + c * s1 - s2, s1
    return s1 * s1 + s2 * s2 - c * s1 * s2


def flight_file(folder):
    path = os.path.join(folder, "flight.txt")
    with open(path, "w") as f:
        f.write("\n".join(FLIGHT) + "\n")
    return path


def check_flight_headless(replay, script, folder):
    """The frames SOUNDS names are the frames the game sets its hit and warning in."""
    states = os.path.join(folder, "flight.jsonl")
    subprocess.run([replay, "--script", script, "--state", states], check=True, stderr=subprocess.PIPE)
    with open(states) as f:
        set_in = [(d["frame"], d["message"]) for d in map(json.loads, f) if d["message_timer"] == 9]
    hits = [frame for frame, message in set_in if message == "Target terminated"]
    radar = [frame for frame, message in set_in if message == "Warning: Radar Detection"]
    if hits != [138] or not radar or radar[0] != 398 or len(radar) < 10:
        raise Failure(f"the flight does not hit in frame 138 and warn from frame 398 on: hits {hits}, "
                      f"radar warnings {radar[:3]}... ({len(radar)})")


def play(server, binary, script, sound_file, pause=False):
    """Plays the flight back with its sound into `sound_file`; with `pause`, P is pressed during
    the last turn and again a second later. Returns the samples, the watch, and the moments P
    was pressed."""
    watch = StreamWatch(sound_file)
    game = Game(server, binary, "--seed", SEED, "--playback", script,
                extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": sound_file})
    try:
        game.await_window()
        game.focus()
        shown = time.monotonic()
        # The last turn runs from frame 601 to 800, 8.6 s to 11.4 s after the start.
        presses = []
        if pause:
            time.sleep(max(0.0, shown + 9.3 - time.monotonic()))
            for _ in range(2):
                presses.append(time.monotonic())
                server.xdotool("key", "p")
                time.sleep(1.0)
        time.sleep(max(0.0, shown + (12.8 if pause else 9.6) - time.monotonic()))
        server.xdotool("key", "Escape")
        game.ends_well(5, "Escape")
    finally:
        game.kill()
        watch.stop()
    return read_stream(sound_file), watch, presses


def check_onsets(what, runs, watch):
    """Each sound begins within a frame and the buffer of its frame, the frames being flown
    1/70 s apart: there is one moment from which every sound followed its frame by no more
    than that, within when the file was seen to grow."""
    bounds = [watch.written_between(start) for start, _ in runs[:len(SOUNDS)]]
    early = [lo - frame * FRAME_S for (lo, _), (_, frame) in zip(bounds, SOUNDS)]
    late = [hi - frame * FRAME_S for (_, hi), (_, frame) in zip(bounds, SOUNDS)]
    spread = max(early) - min(late)
    log(f"{what}: onsets against their frames (ms, first = 0): " +
        ", ".join(f"{name} {1000 * (lag - late[0]):+.1f} (seen within {1000 * (hi - lo):.1f})"
                  for (name, _), lag, (lo, hi) in zip(SOUNDS, late, bounds)))
    if spread > FRAME_S + BUFFER_S + WAKE_S:
        raise Failure(f"{what}: the sounds begin {1000 * spread:.1f} ms apart from their frames, "
                      f"more than a frame, the buffer and the allowance for late wake-ups")


def case_stream(binary, replay):
    server = XServer()
    try:
        with tempfile.TemporaryDirectory() as d:
            script = flight_file(d)
            check_flight_headless(replay, script, d)
            first, watch, presses = play(server, binary, script, os.path.join(d, "first.raw"), pause=True)
            runs = sounding(first)
            if len(runs) < len(SOUNDS) + 1:
                raise Failure(f"{len(runs)} sounds, want the flight's {len(SOUNDS)} and the wind after the "
                              f"pause: {[(a / RATE, b / RATE) for a, b in runs]}")
            peak = max(abs(x) for x in first)
            if peak > 1.0:
                raise Failure(f"the stream clips: peak {peak}")

            check_onsets("first playback", runs, watch)

            # What: the warning, the map and the view mode each in their own pitch.
            for (start, _), (name, _) in zip(runs, SOUNDS):
                if name not in TONES:
                    continue
                head = first[start:start + RATE * 40 // 1000]
                energies = {hz: energy_at(head, hz) for hz in TONES.values()}
                strongest = max(energies, key=energies.get)
                if strongest != TONES[name]:
                    raise Failure(f"the {name} is strongest at {strongest} Hz, want {TONES[name]} Hz")

            # The pause: the wind of the last turn stops within a frame, the buffer and the fade
            # of the key, stays silent while paused, and comes back after.
            wind = runs[len(SOUNDS) - 1]
            stopped_at = watch.written_at(wind[1])
            resumed = runs[len(SOUNDS)]
            silent_s = (resumed[0] - wind[1]) / RATE
            log(f"pause: silent {1000 * (stopped_at - presses[0]):.0f} ms after P, for {silent_s:.2f} s "
                f"(P again {presses[1] - presses[0]:.2f} s later)")
            if not 0 <= stopped_at - presses[0] <= 0.1:
                raise Failure(f"the sound stopped {stopped_at - presses[0]:.3f} s after P")
            if abs(silent_s - (presses[1] - presses[0])) > 0.1:
                raise Failure(f"silent for {silent_s:.2f} s in a pause of {presses[1] - presses[0]:.2f} s")

            # The same recording again, without the pause: the same sounds, each in time with its
            # frame and, but for the wind, the same to the sample. (Where they fall in the file
            # differs: the driver's clock runs up to about 1% off the wall's, so it is the moment
            # each was written that is checked.)
            second, watch, _ = play(server, binary, script, os.path.join(d, "second.raw"))
            again = sounding(second)
            if len(again) < len(SOUNDS):
                raise Failure(f"{len(again)} sounds in the second playback, want {len(SOUNDS)}")
            check_onsets("second playback", again, watch)
            for (a, _), (b, _), (name, frame) in zip(runs, again, SOUNDS):
                # The wind's noise runs on from the device's start.
                if name != "wind" and first[a:a + RATE // 5] != second[b:b + RATE // 5]:
                    raise Failure(f"the {name} of frame {frame} sounds different in the second playback")
            log(f"second playback: the same {len(SOUNDS)} sounds; peak {peak:.2f}")
    finally:
        server.stop()


def case_focus(binary, replay):
    """Leaving the window silences the sound as the pause does, even when the game flies on
    (pause-on-focus-loss off); coming back brings it back."""
    del replay
    server = XServer()
    other = None
    try:
        with tempfile.TemporaryDirectory() as d:
            script = os.path.join(d, "turn.txt")
            with open(script, "w") as f:
                f.write(f"# seed {SEED}\n700 320 100 - 6\n")
            sound_file = os.path.join(d, "sound.raw")
            watch = StreamWatch(sound_file)
            game = Game(server, binary, "--seed", SEED, "--playback", script, "--pause-on-focus-loss", "false",
                        extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": sound_file})
            game.await_window()
            game.focus()
            time.sleep(2.0)
            other = subprocess.Popen(["xlogo", "-geometry", "200x200+0+0"], env=server.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            logo = wait_for(lambda: server.find_windows("xlogo"), 5, what="another window")[0]
            left = time.monotonic()
            server.xdotool("windowfocus", "--sync", logo)
            time.sleep(1.0)
            back = time.monotonic()
            game.focus()
            time.sleep(1.0)
            server.xdotool("key", "Escape")
            try:
                game.ends_well(5, "Escape")
            finally:
                watch.stop()
            runs = sounding(read_stream(sound_file))
            if len(runs) != 2:
                raise Failure(f"want the wind, a silence and the wind again: {[(a / RATE, b / RATE) for a, b in runs]}")
            silent_from, silent_to = watch.written_at(runs[0][1]), watch.written_at(runs[1][0])
            log(f"silent {1000 * (silent_from - left):.0f} ms after the focus went, until "
                f"{1000 * (silent_to - back):.0f} ms after it came back")
            if not -0.05 <= silent_from - left <= 0.15 or not -0.05 <= silent_to - back <= 0.15:
                raise Failure("the silence does not match the time away from the window")
    finally:
        stop_all(server, other)


def case_no_device(binary, replay):
    """A driver that fails: one line, then the game as ever; sound turned off: not a word."""
    del replay
    server = XServer()
    try:
        for args, said in ((), 1), (("--sound", "false"), 0):
            game = Game(server, binary, "--seed", SEED, *args, extra_env={"SDL_AUDIODRIVER": "nosuchdriver"})
            game.await_window()
            game.focus()
            before = game.screenshot()
            server.xdotool("key", "m")  # the map panel goes
            wait_for(lambda: not game.screenshot().same(before), 3, what="the game to take a key")
            server.xdotool("key", "Escape")
            status = game.wait_exit(3)
            lines = [line for line in game.stderr().splitlines() if line]
            if status != 0 or len(lines) != said or any(not line.startswith("voxflight: sound: ") for line in lines):
                raise Failure(f"with {list(args)}: status {status}, standard error {lines}, want {said} line(s) "
                              f"about the sound")
            log(f"with {list(args)}: {lines}")
    finally:
        server.stop()


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(__doc__, CASES))
