#!/usr/bin/env python3
"""Whole-program checks of the game window on a private X server, one scenario per run.

usage: window_test.py --binary VOXFLIGHT --replay VOXFLIGHT-REPLAY CASE

Pictures are checked against the headless game: the replay tool, given the same seed and the
same keys, dumps the frame's palette indices and the palette, and every source pixel of the
window's picture must show that index's colour by the 6-bit to 8-bit rule. Exit status 0 pass,
1 fail, 77 skipped (a tool is missing).
"""

import contextlib
import glob
import json
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_harness import (Failure, Game, XServer, expand6to8, run_cases, stop_all,  # noqa: E402
                            read_png_rgb, wait_for, SCREEN_W, SCREEN_H)

SEED = "4660"
SKY = (4, 255, 255)        # colour 125, (1, 63, 63) in the 6-bit palette
MAP_PANEL = (0, 0, 69)     # colour 1, (0, 0, 17)
BLACK = (0, 0, 0)
MATCH = 0.97               # moving targets may repaint a few pixels between two pictures


def log(message):
    print(message, flush=True)


def expected_area(width, height):
    """The largest 4:3 area of a width x height output, centred; spare pixels go right/down."""
    if width * 3 > height * 4:
        area_w, area_h = max(1, height * 4 // 3), height
    else:
        area_w, area_h = width, max(1, width * 3 // 4)
    return (width - area_w) // 2, (height - area_h) // 2, area_w, area_h


def source_to_window(area, sx, sy):
    """The window pixel at the centre of source pixel (sx, sy)."""
    x, y, w, h = area
    return x + (2 * sx + 1) * w // (2 * SCREEN_W), y + (2 * sy + 1) * h // (2 * SCREEN_H)


class Frame:
    """One frame of the headless game: palette indices and the colours they show."""

    def __init__(self, indices, palette):
        self.indices = indices
        self.colours = [tuple(expand6to8(palette[3 * i + k]) for k in range(3)) for i in range(256)]

    def index(self, sx, sy):
        return self.indices[sy * SCREEN_W + sx]

    def rgb(self, sx, sy):
        return self.colours[self.index(sx, sy)]


def reference(replay, keys, no_mouse=False, passes_after=5):
    """The frame after five idle passes, then each key in its own pass, then a few idle passes."""
    lines = ["5 320 100 - none"] + [f"1 320 100 - {k}" for k in keys] + [f"{passes_after} 320 100 - none"]
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "script")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        args = [replay, "--seed", SEED, "--script", script, "--dump", d]
        if no_mouse:
            args.append("--no-mouse")
        result = subprocess.run(args, stderr=subprocess.PIPE)
        if result.returncode != 0:
            raise Failure("the replay tool failed: " + result.stderr.decode(errors="replace"))
        frames = sorted(glob.glob(os.path.join(d, "[0-9]*.raw")))
        with open(frames[-1], "rb") as f:
            indices = f.read()
        with open(os.path.join(d, "palette.raw"), "rb") as f:
            palette = f.read()
    return Frame(indices, palette)


def match_fraction(image, area, frame, step=2):
    total = same = 0
    for sy in range(0, SCREEN_H, step):
        for sx in range(0, SCREEN_W, step):
            total += 1
            same += image.pixel(*source_to_window(area, sx, sy)) == frame.rgb(sx, sy)
    return same / total


def await_picture(game, frame, what, timeout=5.0, layout=None):
    """Waits until the window shows `frame` at the place its size calls for (by default the
    largest 4:3 area; `layout` maps the window's width and height to another)."""
    best = [0.0]

    def shows():
        image = game.screenshot()
        area = (layout or expected_area)(image.width, image.height)
        best[0] = match_fraction(image, area, frame)
        return (image, area) if best[0] >= MATCH else None
    try:
        return wait_for(shows, timeout, interval=0.05, what=what)
    except Failure:
        raise Failure(f"{what}: at best {best[0]:.1%} of the picture matched the headless frame") from None


def keeps_picture(game, frame, seconds, what):
    """Watches the window for `seconds` (the game gives no sign of when it has handled a key):
    whenever it strays from `frame`, it must come back to it. Returns the last area checked."""
    end = time.monotonic() + seconds
    while True:
        _, area = await_picture(game, frame, what)
        if time.monotonic() >= end:
            return area


def colour_share(image, area, frame, wanted_index, colour, rows):
    """Of the source pixels in `rows` that hold `wanted_index`, the share that shows `colour`."""
    hits = total = 0
    for sy in rows:
        for sx in range(SCREEN_W):
            if frame.index(sx, sy) == wanted_index:
                total += 1
                hits += image.pixel(*source_to_window(area, sx, sy)) == colour
    return hits, total


def column_fill(image, area, parity):
    """Share of non-black pixels on the even or odd columns of the lower landscape."""
    lit = total = 0
    for sy in range(120, 180, 3):
        for sx in range(100 + parity, SCREEN_W, 2):
            total += 1
            lit += image.pixel(*source_to_window(area, sx, sy)) != BLACK
    return lit / total


def picture_change(a, b):
    """Share of sampled pixels that differ between two screenshots of the same size."""
    changed = total = 0
    for y in range(0, a.height, 7):
        for x in range(0, a.width, 7):
            total += 1
            changed += a.pixel(x, y) != b.pixel(x, y)
    return changed / total


def keeps_changing(game, share, times=3, within=0.5):
    """Whether each of `times` successive pictures differs from the one before by `share` or
    more, each within `within` seconds."""
    previous = game.screenshot()
    for _ in range(times):
        deadline = time.monotonic() + within
        while True:
            shot = game.screenshot()
            if picture_change(previous, shot) >= share:
                break
            if time.monotonic() > deadline:
                return False
        previous = shot
    return True


def start(server, binary, *args):
    game = Game(server, binary, "--seed", SEED, *args)
    game.await_window()
    game.focus()
    return game


def start_with(server, binary, env, *args, seed=True):
    """The game with its own environment and arguments, its window shown and focused."""
    game = Game(server, binary, *(("--seed", SEED) if seed else ()), *args, extra_env=env)
    game.await_window()
    game.focus()
    return game


def end_with_escape(server, game, within=1.0):
    server.xdotool("key", "Escape")
    began = time.monotonic()
    game.ends_well(within, "Escape")
    log(f"Escape ended the game with status 0 {1000 * (time.monotonic() - began):.0f} ms after the key")


# --- Scenarios -------------------------------------------------------------------------------

def case_picture(binary, replay):
    """Size, colours, view-mode columns, keypad and main-row keys, pointer, Escape."""
    server = XServer(1280, 1024)
    try:
        game = start(server, binary)
        size = game.geometry()
        if size != (960, 720):
            raise Failure(f"window opened at {size[0]}x{size[1]}, expected 960x720 on a 1280x1024 screen")
        start_frame = reference(replay, [])
        image, area = await_picture(game, start_frame, "the first picture")
        log(f"window 960x720: picture at {area}, matches the headless frame")

        hits, total = colour_share(image, area, start_frame, 125, SKY, range(8, 40))
        if total < 200 or hits < 0.99 * total:
            raise Failure(f"sky: {hits} of {total} sky pixels at the top show {SKY}")
        hits, total = colour_share(image, area, start_frame, 1, MAP_PANEL, range(20, 111))
        if total < 1000 or hits < 0.99 * total:
            raise Failure(f"map panel: {hits} of {total} panel pixels show {MAP_PANEL}")
        log("sky shows (4,255,255) and the map panel (0,0,69)")

        server.xdotool("key", "x")
        image, area = await_picture(game, reference(replay, ["x"]), "mode 1 after x")
        odd, even = column_fill(image, area, 1), column_fill(image, area, 0)
        if odd > 0.01 or even < 0.9:
            raise Failure(f"mode 1: odd columns {odd:.0%} lit (want none), even {even:.0%} (want all)")
        server.xdotool("key", "y")
        image, area = await_picture(game, reference(replay, ["x", "y"]), "mode 2 after y")
        odd = column_fill(image, area, 1)
        if odd < 0.9:
            raise Failure(f"mode 2: only {odd:.0%} of the odd columns lit")
        log("x leaves the odd columns black, y fills them")

        # The pointer: captured while the window has the focus, released when another window
        # takes it, captured again by a click on the picture; that click is not a button press
        # for the game (it would move the horizon).
        wait_for(server.pointer_grabbed, 2, what="the pointer to be captured")
        other = subprocess.Popen(["xlogo", "-geometry", "200x200+0+0"], env=server.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            logo = wait_for(lambda: server.find_windows("xlogo"), 5, what="another window")[0]
            server.xdotool("windowfocus", "--sync", logo)
            wait_for(lambda: not server.pointer_grabbed(), 2, what="the pointer to be released")
            server.xdotool("mousemove", "640", "500")
            server.xdotool("click", "1")
            wait_for(server.pointer_grabbed, 2, what="a click to capture the pointer")
            server.xdotool("windowfocus", "--sync", game.window)
        finally:
            other.kill()
            other.wait()
        await_picture(game, reference(replay, ["x", "y"]), "the picture after the capturing click")
        log("pointer captured with the focus, released without it, captured again by a click")

        # Keypad and main-row keys, each exactly once per press: a key arriving twice or not
        # at all leaves the horizon elsewhere than in the headless game.
        keys = ["x", "y"]
        for xkey, char in (("KP_Add", "+"), ("KP_Add", "+"), ("KP_Add", "+"), ("plus", "+"),
                           ("KP_Subtract", "-"), ("minus", "-"), ("KP_6", "6"), ("KP_8", "8")):
            server.xdotool("key", xkey)
            keys.append(char)
            await_picture(game, reference(replay, keys), f"the picture after {xkey}")
        log("keypad + - 6 8 and main-row + - each act once per press")

        if keeps_changing(game, 0.3, times=1, within=0.3):
            raise Failure("the view moves before the pointer has")
        server.xdotool("mousemove_relative", "--", "200", "0")
        if not keeps_changing(game, 0.3):
            raise Failure("the view does not keep turning with the pointer right of the centre")
        log("moving the pointer to the right of the centre keeps the view turning")
        end_with_escape(server, game)
    finally:
        server.stop()


def case_letterbox(binary, replay):
    """Bars left and right, then above and below, black, with the picture between them."""
    server = XServer(1600, 1200)
    try:
        game = start(server, binary)
        frame = reference(replay, [])
        for width, height in ((1280, 720), (960, 1000), (641, 479)):
            server.xdotool("windowsize", "--sync", game.window, width, height)
            wait_for(lambda: game.geometry() == (width, height), 3, what=f"the {width}x{height} size")
            image, area = await_picture(game, frame, f"the picture at {width}x{height}")
            x, y, w, h = area
            bars = [(px, py) for py in range(0, height, 5) for px in range(0, width, 5)
                    if not (x <= px < x + w and y <= py < y + h)]
            lit = [p for p in bars if image.pixel(*p) != BLACK]
            if not bars or lit:
                raise Failure(f"{width}x{height}: {len(lit)} of {len(bars)} bar pixels not black")
            log(f"{width}x{height}: picture {w}x{h} at ({x},{y}), {len(bars)} bar samples black")
        # Into fullscreen and out again. Without a window manager the window keeps its size
        # throughout, and the picture must still be laid out for the size it really has.
        server.xdotool("key", "--delay", "50", "F11", "F11")
        area = keeps_picture(game, frame, 1.0, "the picture after fullscreen and back")
        log(f"after F11 twice: picture {area[2]}x{area[3]} at ({area[0]},{area[1]})")
        end_with_escape(server, game)
    finally:
        server.stop()


def case_repeated_rows(binary, replay):
    """A tall window, where the X server fills the rows that repeat a source row while the view
    turns: the picture it shows is the one the window draws whole, row for row."""
    server = XServer(1984, 1504)
    try:
        game = start(server, binary)
        server.xdotool("windowsize", "--sync", game.window, "1920", "1440")
        wait_for(lambda: game.geometry() == (1920, 1440), 3, what="the 1920x1440 size")
        server.xdotool("mousemove_relative", "--", "480", "0")
        if not keeps_changing(game, 0.3):
            raise Failure("the view does not keep turning at 1920x1440")
        # Paused, the last frame turned stays as the server filled it, until the window is shown
        # again whole from its own pixels (within half a second); the two must be the same.
        server.xdotool("key", "p")
        filled = game.screenshot()
        time.sleep(1.5)
        whole = game.screenshot()
        if not filled.same(whole):
            changed = picture_change(filled, whole)
            raise Failure(f"the turned picture as filled and as drawn whole differ in {changed:.1%} of the samples")
        log("1920x1440 turning, paused: the filled rows and the whole picture are the same")
        end_with_escape(server, game)
    finally:
        server.stop()


def case_shared_pixels(binary, replay):
    """The window's pixels in memory it shares with the X server, shown by its own requests, and
    SDL's where the server shares none: either way the first picture is the headless frame, and a
    turning picture shown row by row is the one shown whole from the pixels."""
    for without, drawn_by in (((), "x11-shm"), (("MIT-SHM",), "surface")):
        server = XServer(1280, 1024, without=without)
        try:
            game = start(server, binary, "--frame-stats")
            await_picture(game, reference(replay, []), f"the first picture through {drawn_by}")
            server.xdotool("mousemove_relative", "--", "200", "0")
            if not keeps_changing(game, 0.3):
                raise Failure(f"{drawn_by}: the view does not keep turning")
            # Paused, the last frame turned stays as its changed rows were shown, until the
            # window is shown again whole (within half a second); the two must be the same.
            server.xdotool("key", "p")
            rows = game.screenshot()
            time.sleep(1.5)
            whole = game.screenshot()
            if not rows.same(whole):
                raise Failure(f"{drawn_by}: the picture shown by rows and shown whole differ in "
                              f"{picture_change(rows, whole):.1%} of the samples")
            end_with_escape(server, game)
            shown = stats_of(game)["renderer"]
            if shown != drawn_by:
                raise Failure(f"the window drew through {shown}, expected {drawn_by}")
            log(f"{drawn_by}: the headless frame, and the turned picture by rows equals it whole")
        finally:
            server.stop()


def case_close(binary, replay):
    """Closing the window as a window manager does ends the game with status 0."""
    server = XServer()
    try:
        game = start(server, binary)
        await_picture(game, reference(replay, []), "the first picture")
        server.xdotool("key", "--delay", "0", *["m"] * 10)  # keys still queued when it closes
        server.send_close(game.window)
        game.ends_well(2, "closing the window")
        log("WM_DELETE_WINDOW ended the game with status 0")
    finally:
        server.stop()


def case_no_mouse(binary, replay):
    """--no-mouse: the message, the prompt, the echoed line, Enter, status 0."""
    server = XServer()
    try:
        game = start(server, binary, "--no-mouse")
        await_picture(game, reference(replay, [], no_mouse=True, passes_after=1), "Mouse not found")
        log("'Mouse not found' and the prompt shown")
        server.xdotool("type", "--delay", "20", "abc 12")
        await_picture(game, reference(replay, list("abc") + ["space", "1", "2"], no_mouse=True,
                                      passes_after=1), "the typed line")
        log("the typed line is echoed")
        server.xdotool("key", "Return")
        game.ends_well(1, "Enter on the no-mouse path")
        log("Enter ended it with status 0")
    finally:
        server.stop()


def case_pacing(binary, replay):
    """70 frames a second from the game's own count, and the process's processor time."""
    del replay
    server = XServer()
    try:
        game = Game(server, binary, "--seed", SEED, "--frame-stats")
        game.await_window()
        game.focus()
        # The picture is drawn by the processor on a virtual display, and at large sizes that
        # would hide what the loop itself spends; the size can be set for measuring.
        width, height = (int(v) for v in os.environ.get("VOXFLIGHT_E2E_PACING_SIZE", "320x240").split("x"))
        server.xdotool("windowsize", "--sync", game.window, width, height)
        # Pointer to the right of the centre: the view turns on and on, so every frame differs
        # and is drawn. Wait for the resized picture to settle first, so that its change is not
        # taken for turning; a motion that came before the pointer was captured is repeated.
        wait_for(lambda: picture_change(game.screenshot(), game.screenshot()) < 0.05, 3,
                 what="the resized picture to settle")

        def turning():
            server.xdotool("mousemove_relative", "--", str(max(width // 4, 20)), "0")
            return keeps_changing(game, 0.3)
        wait_for(turning, 5, what="the view to keep turning")
        cpu0, wall0 = game.cpu_seconds(), time.monotonic()
        time.sleep(3.0)  # the measured span itself, not a wait for a condition
        cpu1, wall1 = game.cpu_seconds(), time.monotonic()
        end_with_escape(server, game)
        stats = game.stderr().strip().splitlines()[-1]
        values = dict(item.split("=") for item in stats.split())
        fps = float(values["fps"])
        cpu = (cpu1 - cpu0) / (wall1 - wall0)
        log(f"{stats}; processor {cpu:.1%} of one core at {width}x{height}, turning")
        if not 65 <= fps <= 75:
            raise Failure(f"{fps} frames per second, want 70")
        if cpu > 0.15:
            raise Failure(f"the game used {cpu:.1%} of a core, want well under 15%")
    finally:
        server.stop()


def case_hostile(binary, replay):
    """A key flood, extreme sizes, fullscreen toggles, focus and mapping changes; then Escape."""
    del replay
    server = XServer()
    other = None
    try:
        game = start(server, binary)
        flood = ["4", "6", "m", "c", "v", "space", "plus", "minus", "Up", "F5"] * 20
        server.xdotool("key", "--delay", "1", *flood)
        log(f"{len(flood)} keys at 1 ms intervals")
        for width, height in ((1, 1), (4000, 3000), (960, 720)):
            server.xdotool("windowsize", "--sync", game.window, width, height)
            wait_for(lambda: game.geometry() == (width, height), 3, what=f"the {width}x{height} size")
            if not game.running():
                raise Failure(f"the game ended at {width}x{height}: {game.stderr()}")
        server.xdotool("key", "--delay", "20", *["F11"] * 20)
        log("resized to 1x1, 4000x3000 and back; F11 pressed 20 times")

        # Another client's window takes the focus and gives it back, five times.
        other = subprocess.Popen(["xlogo", "-geometry", "200x200+0+0"], env=server.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        logo = wait_for(lambda: server.find_windows("xlogo"), 5, what="the other window")[0]
        for _ in range(5):
            server.xdotool("windowfocus", "--sync", logo)
            server.xdotool("mousemove_relative", "--", "30", "10")
            server.xdotool("key", "x")  # for the other window
            server.xdotool("windowfocus", "--sync", game.window)
        server.xdotool("windowunmap", "--sync", game.window)
        server.xdotool("windowmap", "--sync", game.window)
        game.focus()
        log("focus lost to another window and regained 5 times; window unmapped and mapped again")
        if not game.running():
            raise Failure(f"the game ended: {game.stderr()}")

        # Still responsive: x and y switch the columns drawn.
        area = expected_area(960, 720)
        server.xdotool("key", "x")
        wait_for(lambda: column_fill(game.screenshot(), area, 1) < 0.01, 3, what="mode 1 after the storm")
        server.xdotool("key", "y")
        wait_for(lambda: column_fill(game.screenshot(), area, 1) > 0.9, 3, what="mode 2 after the storm")
        log("still answers keys: x and y switch the columns")
        end_with_escape(server, game, within=2.0)
    finally:
        stop_all(server, other)


def start_idle_window_manager(server):
    """A window that claims to be the window manager and does nothing one does: no focus, no
    full screen. Returns its process, to be killed at the end."""
    proc = subprocess.Popen(["xlogo", "-geometry", "1x1+0+0", "-name", "idlewm"], env=server.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for(lambda: server.find_windows("idlewm"), 5, what="the idle window manager")[0]
    server.claim_window_manager(window)
    return proc


def case_focus(binary, replay, idle_wm=False):
    """Without a window manager, with the pointer away from where the window opens: the game
    takes the keyboard and the pointer at start, and a click on the picture takes them back
    from another window."""
    server = XServer(1280, 1024)
    other = None
    wm = None
    try:
        if idle_wm:
            wm = start_idle_window_manager(server)
        server.xdotool("mousemove", "3", "3")  # the window opens centred, far from here
        game = Game(server, binary, "--seed", SEED)
        game.await_window()  # no focus given: the game must take it
        wait_for(server.pointer_grabbed, 3, what="the pointer to be captured at start")
        server.xdotool("key", "x")
        await_picture(game, reference(replay, ["x"]), "mode 1 after x, typed with no focus given")
        log("at start: the pointer captured and the keys read, with no focus given")

        other = subprocess.Popen(["xlogo", "-geometry", "200x200+0+0"], env=server.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        logo = wait_for(lambda: server.find_windows("xlogo"), 5, what="another window")[0]
        server.xdotool("windowfocus", "--sync", logo)
        wait_for(lambda: not server.pointer_grabbed(), 2, what="the pointer to be released")
        server.xdotool("mousemove", "1270", "1010")  # outside the game's window
        server.xdotool("key", "y")  # for the other window
        server.xdotool("mousemove", "640", "512")
        server.xdotool("click", "1")
        wait_for(server.pointer_grabbed, 3, what="a click on the picture to capture the pointer")
        server.xdotool("key", "y")
        await_picture(game, reference(replay, ["x", "y"]), "mode 2 after the click and y")
        log("a click on the picture took the pointer and the keyboard back from another window")
        end_with_escape(server, game)
    finally:
        stop_all(server, other, wm)


def case_focus_idle_wm(binary, replay):
    """The same under a window manager that claims to be there and gives no focus."""
    case_focus(binary, replay, idle_wm=True)


def bars_black(image, area, step=5):
    """The share of lit pixels outside the picture's area (sampled), and how many were looked at."""
    x, y, w, h = area
    bars = [(px, py) for py in range(0, image.height, step) for px in range(0, image.width, step)
            if not (x <= px < x + w and y <= py < y + h)]
    return sum(image.pixel(*p) != BLACK for p in bars), len(bars)


def case_fullscreen(binary, replay, idle_wm=False):
    """F11 without a window manager: the window covers the display, the whole 4:3 picture in
    it, centred between black bars; F11 again gives the window back. Under a window manager
    that does nothing, the window keeps its size and the picture is laid out for that size,
    not for the display's."""
    server = XServer(1280, 1024)
    wm = None
    try:
        if idle_wm:
            wm = start_idle_window_manager(server)
        frame = reference(replay, [])
        game = start(server, binary)
        await_picture(game, frame, "the first picture")
        server.xdotool("key", "F11")
        size = (960, 720) if idle_wm else (1280, 1024)
        wait_for(lambda: game.geometry() == size, 3, what=f"the window at {size[0]}x{size[1]} after F11")
        # Watched for a while: a picture laid out for another size, or drawn only in part,
        # shows within a few frames.
        area = keeps_picture(game, frame, 1.0, "the picture after F11")
        want = expected_area(*size)
        if area != want:
            raise Failure(f"after F11 the picture is at {area}, want {want} in {size[0]}x{size[1]}")
        lit, total = bars_black(game.screenshot(), area)
        if lit:
            raise Failure(f"after F11: {lit} of {total} bar pixels are not black")
        log(f"F11: window {size[0]}x{size[1]}, picture {area[2]}x{area[3]} at ({area[0]},{area[1]}), "
            f"{total} bar samples black")
        server.xdotool("key", "F11")
        wait_for(lambda: game.geometry() == (960, 720), 3, what="the window back at 960x720")
        area = keeps_picture(game, frame, 0.5, "the picture after F11 again")
        if area != expected_area(960, 720):
            raise Failure(f"back from full screen the picture is at {area}")
        log("F11 again: the window is back at 960x720 with the whole picture")
        end_with_escape(server, game)

        # The setting: full screen from the start, the same way.
        game = start(server, binary, "--fullscreen", "true")
        wait_for(lambda: game.geometry() == size, 3, what=f"--fullscreen true at {size[0]}x{size[1]}")
        area = keeps_picture(game, frame, 0.5, "the picture in full screen from the start")
        if area != want:
            raise Failure(f"--fullscreen true: the picture is at {area}, want {want}")
        log(f"--fullscreen true: window {size[0]}x{size[1]}, picture at ({area[0]},{area[1]})")
        end_with_escape(server, game)
    finally:
        stop_all(server, wm)


def case_fullscreen_idle_wm(binary, replay):
    """F11 under a window manager that claims to be there and carries nothing out."""
    case_fullscreen(binary, replay, idle_wm=True)


def whole_area(width, height):
    """Whole scaling: each frame pixel kx by ky, ky nearest 1.2 kx (else its other neighbour)."""
    for kx in range(width // SCREEN_W, 0, -1):
        low, high = kx * 6 // 5, (kx * 6 + 4) // 5
        for ky in sorted({low, high}, key=lambda k: abs(5 * k - 6 * kx)):
            if ky * SCREEN_H <= height:
                w, h = kx * SCREEN_W, ky * SCREEN_H
                return (width - w) // 2, (height - h) // 2, w, h
    return expected_area(width, height)


def case_settings(binary, replay):
    """The settings file sets the size and the scaling; a bad value is one line and its default;
    an option wins over the file."""
    server = XServer(1280, 1024)
    try:
        folder = os.path.join(server.config.name, "voxflight")
        os.makedirs(folder)
        path = os.path.join(folder, "settings.ini")
        with open(path, "w") as f:
            f.write("# mine\nwindow-size = 800x600\nscaling = whole\nmouse-sensitivity = 99\n")
        frame = reference(replay, [])
        game = start(server, binary)
        if game.geometry() != (800, 600):
            raise Failure(f"window-size = 800x600 opened {game.geometry()}")
        _, area = await_picture(game, frame, "the whole-scaled picture", layout=whole_area)
        if area != (80, 100, 640, 400):
            raise Failure(f"whole scaling in 800x600 laid out {area}, want 640x400 at (80,100)")
        end_with_escape(server, game)
        lines = [l for l in game.stderr().splitlines() if l.startswith("voxflight:")]
        want = f"voxflight: {path}:4: mouse-sensitivity: \"99\" is out of range 0.1..10; keeping 1.0"
        if lines != [want]:
            raise Failure(f"stderr {lines!r}, want [{want!r}]")
        log(f"800x600 whole: picture {area[2]}x{area[3]} at ({area[0]},{area[1]}); {lines[0]}")

        game = start(server, binary, "--window-size", "640x480", "--scaling", "smooth")
        if game.geometry() != (640, 480):
            raise Failure(f"--window-size 640x480 over the file opened {game.geometry()}")
        await_picture(game, frame, "the smooth picture")
        end_with_escape(server, game)
        log("--window-size 640x480 --scaling smooth win over the file")
    finally:
        server.stop()


def case_window_fits(binary, replay):
    """On a small screen a window size larger than it opens wholly on it, reduced in its own shape
    with one line saying so; one below 320x200 opens at 320x200."""
    server = XServer(960, 800)
    try:
        frame = reference(replay, [])
        # Sizes whose pictures are whole multiples of the frame's columns, for a crisp comparison.
        for asked, scaling, layout, want, line in (
                ("6000x4500", "smooth", expected_area, (960, 720),
                 "voxflight: window size 6000x4500: larger than the display's usable area, 960x800; "
                 "the window opens at 960x720"),
                ("10x10", "whole", whole_area, (320, 200),
                 "voxflight: window size 10x10: smaller than 320x200; the window opens at 320x200")):
            game = start(server, binary, "--window-size", asked, "--scaling", scaling)
            out = server.run("xdotool", "getwindowgeometry", "--shell", str(game.window)).decode()
            g = dict(item.split("=", 1) for item in out.split() if "=" in item)
            x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            if (w, h) != want or x < 0 or y < 0 or x + w > 960 or y + h > 800:
                raise Failure(f"--window-size {asked} on 960x800 opened {w}x{h} at ({x},{y}), want {want} on screen")
            await_picture(game, frame, f"the picture in {w}x{h}", layout=layout)
            end_with_escape(server, game)
            lines = [l for l in game.stderr().splitlines() if l.startswith("voxflight:")]
            if lines != [line]:
                raise Failure(f"--window-size {asked}: stderr {lines!r}, want [{line!r}]")
            log(f"--window-size {asked} on 960x800: {w}x{h} at ({x},{y}); {lines[0]}")
    finally:
        server.stop()


def stats_of(game):
    """The --frame-stats line, as a dict."""
    return dict(item.split("=", 1) for item in game.stderr().strip().splitlines()[-1].split())


def moves(game, within=2.0):
    """Whether the picture changes within `within` seconds (the targets move in every frame)."""
    first = game.screenshot()
    try:
        wait_for(lambda: not first.same(game.screenshot()), within, what="the picture to change")
        return True
    except Failure:
        return False


def holds_still(game, seconds=1.0):
    first = game.screenshot()
    time.sleep(seconds)  # the span watched, not a wait for a condition
    return first.same(game.screenshot())


def case_pause(binary, replay):
    """P stops the frames and keeps the picture, the title says so, Escape still ends; focus
    loss pauses and its return resumes, unless the setting is off."""
    server = XServer()
    other = None
    try:
        game = start(server, binary, "--frame-stats")
        await_picture(game, reference(replay, []), "the first picture")
        if not moves(game):
            raise Failure("the picture does not change while the game runs")
        server.xdotool("key", "p")
        wait_for(lambda: game.title() == "voxflight - paused", 2, what="the title to say paused")
        if not holds_still(game):
            raise Failure("the picture changed while paused")
        server.xdotool("key", "p")
        wait_for(lambda: game.title() == "voxflight", 2, what="the title to lose paused")
        if not moves(game):
            raise Failure("the picture does not change again after P resumed")
        log("P pauses (picture held, title 'voxflight - paused') and P resumes")

        server.xdotool("key", "p")
        wait_for(lambda: "paused" in game.title(), 2, what="the second pause")
        paused_at = time.monotonic()
        time.sleep(1.5)  # a pause long enough that frames run in it would show in the count
        server.xdotool("key", "Escape")
        status = game.wait_exit(1)
        paused_for = time.monotonic() - paused_at
        if status != 0:
            raise Failure(f"Escape while paused ended the game with status {status}")
        stats = stats_of(game)
        frames, seconds = int(stats["frames"]), float(stats["seconds"])
        running = seconds - paused_for
        if frames > 70 * running + 10:
            raise Failure(f"{frames} frames in {seconds:.2f} s of which {paused_for:.2f} s paused: "
                          f"frames ran during the pause")
        log(f"Escape ended the paused game with status 0; {frames} frames in {seconds:.2f} s, "
            f"{paused_for:.2f} s of them paused")

        other = subprocess.Popen(["xlogo", "-geometry", "200x200+0+0"], env=server.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        logo = wait_for(lambda: server.find_windows("xlogo"), 5, what="another window")[0]
        for args, pauses in (((), True), (("--pause-on-focus-loss", "false"), False)):
            game = start(server, binary, *args)
            await_picture(game, reference(replay, []), "the first picture")
            server.xdotool("windowfocus", "--sync", logo)
            if pauses:
                wait_for(lambda: game.title() == "voxflight - paused", 2, what="focus loss to pause")
                if not holds_still(game):
                    raise Failure("the picture changed while the focus was away")
                game.focus()
                wait_for(lambda: game.title() == "voxflight", 2, what="the focus's return to resume")
                if not moves(game):
                    raise Failure("the game did not run on when the focus came back")
                log("focus loss pauses, its return resumes")
            else:
                if not moves(game) or "paused" in game.title():
                    raise Failure("with pause-on-focus-loss false, focus loss paused the game")
                game.focus()
                log("with pause-on-focus-loss false the game runs on without the focus")
            end_with_escape(server, game)
    finally:
        stop_all(server, other)


# The frame pixels on each of the crosshair's four bars, and the aimed one, which no bar covers.
CROSSHAIR_BARS = ((157, 100), (163, 100), (160, 97), (160, 103))
AIMED = (160, 100)
WHITE = (255, 255, 255)


def window_pixels_of(area, sx, sy):
    """The window pixels inside frame pixel (sx, sy)."""
    x, y, w, h = area
    x0, x1 = x + sx * w // SCREEN_W, x + (sx + 1) * w // SCREEN_W
    y0, y1 = y + sy * h // SCREEN_H, y + (sy + 1) * h // SCREEN_H
    return [(px, py) for py in range(y0, y1) for px in range(x0, x1)]


def crosshair_bars_shown(image, area):
    """How many of the four bars show white in the window."""
    return sum(any(image.pixel(*p) == WHITE for p in window_pixels_of(area, *bar)) for bar in CROSSHAIR_BARS)


def case_crosshair(binary, replay):
    """The crosshair is in the window's picture but not in the game's frame; F2 takes it away
    and keeps that in the settings file for the next start."""
    server = XServer()
    try:
        frame = reference(replay, [])
        for sx, sy in CROSSHAIR_BARS + (AIMED,):
            if frame.rgb(sx, sy) == WHITE:
                raise Failure(f"the game's own frame is white at ({sx},{sy}): the check would prove nothing")
        game = start(server, binary)
        image, area = await_picture(game, frame, "the first picture")
        shown = crosshair_bars_shown(image, area)
        if shown != 4:
            raise Failure(f"{shown} of the crosshair's 4 bars in the window")
        centre = [image.pixel(*p) for p in window_pixels_of(area, *AIMED)]
        if any(c != frame.rgb(*AIMED) for c in centre):
            raise Failure(f"the aimed pixel is covered: {set(centre)} where the frame has {frame.rgb(*AIMED)}")
        log("the window shows the crosshair's 4 bars around the aimed pixel, which stays the frame's")

        server.xdotool("key", "F2")
        wait_for(lambda: crosshair_bars_shown(game.screenshot(), area) == 0, 2, what="F2 to take the crosshair away")
        image, area = await_picture(game, frame, "the picture without the crosshair")
        for sx, sy in CROSSHAIR_BARS:
            if any(image.pixel(*p) != frame.rgb(sx, sy) for p in window_pixels_of(area, sx, sy)):
                raise Failure(f"without the crosshair, frame pixel ({sx},{sy}) is not the game's own colour")
        end_with_escape(server, game)
        path = os.path.join(server.config.name, "voxflight", "settings.ini")
        with open(path) as f:
            saved = [line.strip() for line in f if line.strip().startswith("crosshair")]
        if saved != ["crosshair = false"]:
            raise Failure(f"after F2 the settings file says {saved}, want ['crosshair = false']")
        log("F2 takes it away, the picture under it is the frame's, and the file keeps crosshair = false")

        game = start(server, binary)
        image, area = await_picture(game, frame, "the first picture of the next start")
        if crosshair_bars_shown(image, area) != 0:
            raise Failure("the next start shows the crosshair though the file turned it off")
        server.xdotool("key", "F2")
        wait_for(lambda: crosshair_bars_shown(game.screenshot(), area) == 4, 2, what="F2 to bring it back")
        end_with_escape(server, game)
        log("the next start has none, and F2 brings it back")
    finally:
        server.stop()


def case_arrows(binary, replay):
    """Arrows turn and step as 4 6 8 2 do, but not at the line input; the start mode's key is
    pressed before the first frame."""
    server = XServer()
    try:
        game = start(server, binary)
        await_picture(game, reference(replay, []), "the first picture")
        keys = []
        for xkey, char in (("Left", "4"), ("Left", "4"), ("Up", "8"), ("Right", "6"), ("Down", "2"),
                           ("Down", "2"), ("Left", "4")):
            server.xdotool("key", xkey)
            keys.append(char)
            await_picture(game, reference(replay, keys), f"the picture after {xkey}")
        log("Left Right Up Down give the pictures of 4 6 8 2")
        end_with_escape(server, game)

        game = start(server, binary, "--no-mouse")
        await_picture(game, reference(replay, [], no_mouse=True, passes_after=1), "Mouse not found")
        server.xdotool("key", "--delay", "20", "a", "Left", "Up", "b")
        await_picture(game, reference(replay, ["a", "b"], no_mouse=True, passes_after=1), "the line 'ab'")
        server.xdotool("key", "Return")
        game.wait_exit(1)
        log("at the line input the arrows type nothing")

        for mode, key in ((2, "y"), (7, "C")):
            game = start(server, binary, "--start-mode", str(mode))
            await_picture(game, reference(replay, [key], passes_after=4), f"the first picture in mode {mode}")
            end_with_escape(server, game)
        log("--start-mode 2 and 7 start with the pictures of y and C")
    finally:
        server.stop()


def case_aids_recorded(binary, replay):
    """A flight with the aids, recorded: the start mode's key and the arrows' digits are in the
    recording, the pause has no frames in it and nothing typed while paused reaches it, and the
    replay tool gives the window's states frame by frame; a screenshot has no crosshair."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        recording, window_states = os.path.join(d, "flight.txt"), os.path.join(d, "window.jsonl")
        try:
            game = start_with(server, binary, env, "--record", recording, "--state", window_states,
                              "--start-mode", "2")
            began = time.monotonic()
            x = server.xdotool
            x("key", "--delay", "40", "Left", "Up", "Right")
            time.sleep(0.3)
            x("key", "p")
            wait_for(lambda: "paused" in game.title(), 2, what="the pause")
            x("key", "--delay", "40", "m", "x", "4", "space")  # dropped: the game is paused
            x("mousemove_relative", "--", "80", "0")
            time.sleep(1.0)
            x("key", "p")
            wait_for(lambda: "paused" not in game.title(), 2, what="the end of the pause")
            paused_for = 1.0  # at least: the sleep above
            x("key", "--delay", "40", "Down", "F12")
            time.sleep(0.3)
            x("key", "Escape")
            if game.wait_exit(3) != 0:
                raise Failure(f"the flight ended with status {game.proc.returncode}: {game.stderr()}")
            flew_for = time.monotonic() - began
            saved = [line.rsplit(" ", 1)[1] for line in game.stdout().splitlines()
                     if line.startswith("voxflight: screenshot saved to ")]
        finally:
            server.stop()

        lines = read_lines(recording)
        keys = [line.split()[4] for line in lines if not line.startswith("#") and line.split()[4] != "none"]
        if keys != ["y", "4", "8", "6", "2", "esc"]:
            raise Failure(f"the recording's keys are {keys}; want y (start mode), 4 8 6 2 (arrows), esc")
        frames = script_frames(lines)
        if frames > 70 * (flew_for - paused_for) + 10:
            raise Failure(f"{frames} frames recorded in {flew_for:.2f} s with {paused_for} s paused")
        flown = read_lines(window_states)
        replay_states = os.path.join(d, "replay.jsonl")
        dump = os.path.join(d, "dump")
        result = subprocess.run([replay, "--script", recording, "--state", replay_states, "--dump", dump],
                                stderr=subprocess.PIPE, timeout=60)
        if result.returncode != 0:
            raise Failure("the replay tool failed: " + result.stderr.decode(errors="replace"))
        if len(flown) != frames or flown != read_lines(replay_states):
            raise Failure(f"{frames} frames recorded, {len(flown)} states flown: the replay differs")
        log(f"recorded keys {' '.join(keys)}; {frames} frames, none for the pause, replayed state for state")

        if len(saved) != 1:
            raise Failure(f"want one screenshot saved, stdout says {saved}")
        width, height, shot = read_png_rgb(saved[0])
        with open(os.path.join(dump, "palette.raw"), "rb") as f:
            palette = f.read()
        colours = [bytes(expand6to8(palette[3 * i + k]) for k in range(3)) for i in range(256)]
        names = sorted(n for n in os.listdir(dump) if n[0].isdigit())
        if (width, height) != (SCREEN_W, SCREEN_H) or not any(
                dumped_frame_rgb(dump, name, colours) == shot for name in names):
            raise Failure("the F12 screenshot equals none of the replayed frames (a crosshair in it?)")
        log("the F12 screenshot is one of the game's own frames exactly: no crosshair in it")


# A flight that hits: with the test's seed, 46 turns right and 91 frames of looking up put a
# target under the centre (found with the replay tool), and the shot after them hits.
HIT_SCRIPT = [f"# seed {SEED}", "46 320 100 - 6", "91 320 100 - -", "1 320 100 - space", "400 320 100 - none"]


def case_hits(binary, replay):
    """The window's title keeps "Target terminated" for two seconds and counts the hit once."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        script, states = os.path.join(d, "hit.txt"), os.path.join(d, "hit.jsonl")
        with open(script, "w") as f:
            f.write("\n".join(HIT_SCRIPT) + "\n")
        subprocess.run([replay, "--script", script, "--state", states], check=True, stderr=subprocess.PIPE)
        set_in = [json.loads(line)["frame"] for line in read_lines(states)
                  if '"Target terminated"' in line and json.loads(line)["message_timer"] == 9]
        if len(set_in) != 1:
            raise Failure(f"the flight should hit once headless; 'Target terminated' set in frames {set_in}")
        try:
            game = start(server, binary, "--playback", script)
            titles = []
            shown_at = gone_at = None
            deadline = time.monotonic() + 12
            while gone_at is None and time.monotonic() < deadline:
                title = game.title()
                now = time.monotonic()
                if not titles or titles[-1] != title:
                    titles.append(title)
                if shown_at is None and "Target terminated" in title:
                    shown_at = now
                elif shown_at is not None and "Target terminated" not in title:
                    gone_at = now
                time.sleep(0.02)
            if shown_at is None or gone_at is None:
                raise Failure(f"the message did not come and go in the title: {titles}")
            if not 1.8 <= gone_at - shown_at <= 2.4:
                raise Failure(f"the message stood {gone_at - shown_at:.2f} s in the title, want 2 s")
            with_message = [t for t in titles if "Target terminated" in t]
            after = titles[titles.index(with_message[0]):]
            if with_message[0] != "voxflight - Target terminated - hits: 1" or any("hits: 1" not in t for t in after):
                raise Failure(f"the hit is not counted once: titles {titles}")
            end_with_escape(server, game)
            log(f"title {with_message[0]!r} for {gone_at - shown_at:.2f} s, then {titles[-1]!r}")
        finally:
            server.stop()


def case_hit_flash(binary, replay):
    """A hit played back shows the crosshair in the targets' red for a moment, then white again."""
    red = (255, 0, 0)
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "hit.txt")
        with open(script, "w") as f:
            f.write("\n".join(HIT_SCRIPT) + "\n")
        try:
            game = start(server, binary, "--playback", script)
            wait_for(lambda: "Target terminated" in game.title(), 12, interval=0.01, what="the hit in the title")
            image = game.screenshot()
            area = expected_area(image.width, image.height)
            flashed = sum(any(image.pixel(*p) == red for p in window_pixels_of(area, *bar)) for bar in CROSSHAIR_BARS)
            keep_screenshot(image, "hit_flash")
            if flashed < 3:
                raise Failure(f"at the hit {flashed} of the crosshair's 4 bars show red")
            log(f"at the hit {flashed} of the crosshair's 4 bars show the targets' red")
            wait_for(lambda: crosshair_bars_shown(game.screenshot(), area) == 4, 1.0, what="the crosshair white again")
            log("and within a second it is white again")
            end_with_escape(server, game)
        finally:
            server.stop()


def case_display_lost(binary, replay):
    """The X server dies under the running game: a clear message and an exit, not a hang; the
    recording and the state log of the flight so far are written whole, no temporary is left."""
    with recording_game(binary) as (server, game, folder):
        await_picture(game, reference(replay, []), "the first picture")
        time.sleep(0.5)
        server.kill()
        status = game.wait_exit(5)
        err = game.stderr()
        if status < 0:
            raise Failure(f"the game died of signal {-status} when the display went: {err}")
        if status == 0 or "connection to the display was lost" not in err:
            raise Failure(f"status {status}, stderr: {err!r}")
        frames = flight_kept(replay, folder)
        log(f"display killed: the game ended with status {status} and said so; the recording of "
            f"{frames} frames and its state log are whole, no temporary left")


def case_no_display(binary, replay):
    """No display to open: one line on standard error naming the cause, nothing from the
    layers below, status 1."""
    del replay
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
    with tempfile.TemporaryDirectory() as runtime:
        for display, runtime_dir in ((None, runtime), (":31999", runtime), (None, None), (":31999", None)):
            env = dict(base)
            if display:
                env["DISPLAY"] = display
            if runtime_dir:
                env["XDG_RUNTIME_DIR"] = runtime_dir
            result = subprocess.run([binary], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                    timeout=10)
            lines = result.stderr.decode(errors="replace").splitlines()
            what = f"DISPLAY={display} XDG_RUNTIME_DIR={'set' if runtime_dir else 'unset'}"
            if result.returncode != 1 or len(lines) != 1 or not lines[0].startswith("voxflight: cannot open a window"):
                raise Failure(f"{what}: status {result.returncode}, stderr {result.stderr!r}")
            log(f"{what}: {lines[0]}")


def case_command_line(binary, replay):
    """--help and --version answer without a display; a wrong argument is refused."""
    del replay
    for args, status, stream, text in ((["--help"], 0, "stdout", "--no-mouse"),
                                       (["--help"], 0, "stdout", "f11                          window / full screen (Alt+Enter too)"),
                                       (["--help"], 0, "stdout", "X                            view mode 5"),
                                       (["--help"], 0, "stdout", "--mouse-sensitivity 0.1..10"),
                                       (["--scaling", "sharp"], 2, "stderr", "--scaling: \"sharp\" is not one of"),
                                       (["--version"], 0, "stdout", "voxflight "),
                                       (["--bogus"], 2, "stderr", "voxflight: \"--bogus\": no such option (see voxflight --help)")):
        result = subprocess.run([binary, *args], capture_output=True, timeout=10,
                                env={"PATH": os.environ.get("PATH", "")})
        out = getattr(result, stream).decode()
        if result.returncode != status or text not in out:
            raise Failure(f"{args}: status {result.returncode}, {stream} {out!r}")
        log(f"{' '.join(args)}: status {status}")
    # --help and --version that cannot reach standard output fail.
    for option in ("--help", "--version"):
        with open("/dev/full", "w") as full:
            result = subprocess.run([binary, option], stdout=full, stderr=subprocess.PIPE, timeout=10)
        lines = result.stderr.decode(errors="replace").splitlines()
        if result.returncode != 1 or len(lines) != 1 or "cannot write to standard output" not in lines[0]:
            raise Failure(f"{option} >/dev/full: status {result.returncode}, stderr {lines}")
        log(f"{option} >/dev/full: status 1, {lines[0]!r}")
    # Files that would overwrite one another are refused before anything is read or written.
    with tempfile.TemporaryDirectory() as d:
        keep = os.path.join(d, "keep.txt")
        body = "# seed 5\n" + "".join(f"1 320 {100 + i} - none\n" for i in range(20))
        with open(keep, "w") as f:
            f.write(body)
        os.symlink(keep, os.path.join(d, "link.txt"))
        for args, said in ((["--playback", keep, "--record", keep], "is the recording --playback plays"),
                           (["--playback", keep, "--state", os.path.join(d, "link.txt")],
                            "is the recording --playback plays"),
                           (["--record", os.path.join(d, "r"), "--state", os.path.join(d, ".", "r")],
                            "--record and --state are the same file")):
            result = subprocess.run([binary, *args], capture_output=True, timeout=10,
                                    env={"PATH": os.environ.get("PATH", ""), "HOME": d})
            lines = result.stderr.decode(errors="replace").splitlines()
            if result.returncode != 2 or len(lines) != 1 or said not in lines[0]:
                raise Failure(f"{args}: status {result.returncode}, stderr {lines}")
            log(f"{' '.join(os.path.basename(a) for a in args)}: status 2, {lines[0]!r}")
        with open(keep) as f:
            if f.read() != body:
                raise Failure("the recording was changed")
        if sorted(os.listdir(d)) != ["keep.txt", "link.txt"]:
            raise Failure(f"files left behind: {sorted(os.listdir(d))}")
    # The window's keys and aids are there to be found.
    out = subprocess.run([binary, "--help"], capture_output=True, timeout=10).stdout.decode()
    missing = [t for t in ("the left arrow too", "the up arrow too", "\n  p ", "\n  f2 ", "--start-mode",
                           "--crosshair", "--pause-on-focus-loss", "mode 2 gives the full-resolution")
               if t not in out]
    if missing:
        raise Failure(f"--help does not mention {missing}")
    log("--help names the arrows, p, f2, the aids' settings and the full-resolution view")


def private_places(folder):
    """An environment with its own home, settings folder and pictures folder under `folder`."""
    places = {"HOME": os.path.join(folder, "home"), "XDG_CONFIG_HOME": os.path.join(folder, "config"),
              "XDG_PICTURES_DIR": os.path.join(folder, "pictures")}
    os.makedirs(places["HOME"])
    return places


def case_key_bindings(binary, replay):
    """Keys bound in the settings file: the bound keys give the game the keystrokes of their
    actions, a moved action's old key gives nothing, a clash is one line and both keep their
    defaults, --help lists the keys as bound, and the recording replays state for state."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        folder = os.path.join(env["XDG_CONFIG_HOME"], "voxflight")
        os.makedirs(folder)
        path = os.path.join(folder, "settings.ini")
        with open(path, "w") as f:
            f.write("key-fire = f\nkey-mode-2 = w\nkey-turn-left = a\nkey-pause = k\nkey-map = x\n")
        help_text = subprocess.run([binary, "--help"], capture_output=True, timeout=10,
                                   env={"PATH": os.environ.get("PATH", ""), **env}).stdout.decode()
        for want in ("\n  f                            fire", "\n  k                            pause",
                     "\n  m                            tactical map", "\n  x                            view mode 1"):
            if want not in help_text:
                raise Failure(f"--help does not list {want.strip()!r} as bound")
        recording, window_states = os.path.join(d, "flight.txt"), os.path.join(d, "window.jsonl")
        try:
            game = start_with(server, binary, env, "--record", recording, "--state", window_states)
            x = server.xdotool
            x("key", "--delay", "40", "w", "a", "4", "f", "x", "m")
            time.sleep(0.3)
            x("key", "k")
            wait_for(lambda: "paused" in game.title(), 2, what="the pause on k")
            x("key", "k")
            wait_for(lambda: "paused" not in game.title(), 2, what="the end of the pause")
            x("key", "p")  # no longer the pause key: a key the game ignores
            time.sleep(0.3)
            if "paused" in game.title():
                raise Failure("p still pauses though key-pause = k")
            x("key", "Escape")
            if game.wait_exit(3) != 0:
                raise Failure(f"the flight ended with status {game.proc.returncode}: {game.stderr()}")
        finally:
            server.stop()
        lines = [l for l in game.stderr().splitlines() if l.startswith("voxflight:")]
        want = (f"voxflight: {path}:5: key-map: \"x\" is key-mode-1's key too; both keep their defaults, m and x")
        if lines != [want]:
            raise Failure(f"stderr {lines!r}, want [{want!r}]")
        keys = [line.split()[4] for line in read_lines(recording)
                if not line.startswith("#") and line.split()[4] != "none"]
        keys = ["space" if k == "code:32" else k for k in keys]
        if keys[:-1] != ["y", "4", "space", "x", "m", "p"] or keys[-1] not in ("esc", "code:27"):
            raise Failure(f"the recording's keys are {keys}; want y 4 space x m p esc")
        replay_states = os.path.join(d, "replay.jsonl")
        result = subprocess.run([replay, "--script", recording, "--state", replay_states],
                                stderr=subprocess.PIPE, timeout=60)
        if result.returncode != 0:
            raise Failure("the replay tool failed: " + result.stderr.decode(errors="replace"))
        if read_lines(window_states) != read_lines(replay_states):
            raise Failure("the replay of the rebound flight differs from the window's states")
        log(f"w a 4 f x m p gave {' '.join(keys)}; {lines[0]}; replayed state for state")


def read_lines(path):
    with open(path) as f:
        return f.read().splitlines()


def script_frames(lines):
    return sum(int(line.split()[0]) for line in lines if line.strip() and not line.startswith("#"))


def dumped_frame_rgb(dump, name, colours):
    """A frame dumped by the replay tool as rows of RGB bytes, through `colours`."""
    with open(os.path.join(dump, name), "rb") as f:
        indices = f.read()
    return [b"".join(colours[i] for i in indices[y * SCREEN_W:(y + 1) * SCREEN_W]) for y in range(SCREEN_H)]


def case_record_replay(binary, replay):
    """A flight flown in the window with mouse and keys is recorded; the replay tool and the
    window's own playback reproduce every frame's state, and the screenshot taken as it ended."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        recording, window_states = os.path.join(d, "flight.txt"), os.path.join(d, "window.jsonl")
        try:
            game = start_with(server, binary, env, "--record", recording, "--state", window_states)
            wait_for(server.pointer_grabbed, 2, what="the pointer to be captured")
            x = server.xdotool
            for dx, dy in ((60, 0), (0, -30), (-90, 10), (20, 45)):
                x("mousemove_relative", "--", dx, dy)
                time.sleep(0.15)
            x("key", "--delay", "40", "x", "BackSpace", "m", "c", "plus", "plus", "minus", "4", "8", "numbersign")
            x("mousedown", "1")
            time.sleep(0.2)
            x("mouseup", "1")
            x("mousedown", "3")
            time.sleep(0.1)
            x("mouseup", "3")
            x("key", "space")
            x("mousemove_relative", "--", "-40", "-20")
            time.sleep(1.0)
            x("key", "--delay", "40", "Y", "m", "space")
            x("mousemove_relative", "--", "30", "50")
            time.sleep(1.0)
            x("key", "--delay", "40", "V", "6", "2")
            time.sleep(0.5)
            x("key", "--delay", "0", "F12", "Escape")
            game.ends_well(3, "Escape after the recorded flight")
            saved = [line.rsplit(" ", 1)[1] for line in game.stdout().splitlines()
                     if line.startswith("voxflight: screenshot saved to ")]
        finally:
            server.stop()

        lines = read_lines(recording)
        frames = script_frames(lines)
        if lines[0] != f"# seed {SEED}":
            raise Failure(f"the recording starts with {lines[0]!r}, not '# seed {SEED}'")
        keys = [line.split()[4] for line in lines if not line.startswith("#")]
        # Space, Escape and Backspace as a keyboard's buffer holds them, with their scan codes.
        for form, what in (("code:8/scan:14", "Backspace"), ("code:35", "#"), ("Y", "Y"), ("m", "m"),
                           ("space", "Space"), ("esc", "Escape")):
            if form not in keys:
                raise Failure(f"{what} is not in the recording as {form}: {keys}")
        buttons = {line.split()[3] for line in lines if not line.startswith("#")}
        if not {"L", "R"} <= buttons:
            raise Failure(f"the recording holds buttons {sorted(buttons)}; want L and R among them")
        log(f"recorded {frames} frames in {len(lines)} lines: seed, Backspace as code:8/scan:14, # as code:35, "
            "space, esc, buttons")
        if frames < 200:
            raise Failure(f"only {frames} frames recorded")

        replay_states, dump = os.path.join(d, "replay.jsonl"), os.path.join(d, "dump")
        result = subprocess.run([replay, "--script", recording, "--state", replay_states, "--dump", dump],
                                stderr=subprocess.PIPE, timeout=60)
        if result.returncode != 0:
            raise Failure("the replay tool failed: " + result.stderr.decode(errors="replace"))
        flown, replayed = read_lines(window_states), read_lines(replay_states)
        if len(flown) != frames or flown != replayed:
            first = next((i for i, (a, b) in enumerate(zip(flown, replayed)) if a != b), min(len(flown), len(replayed)))
            raise Failure(f"window and replay differ: {len(flown)} and {len(replayed)} states for {frames} "
                          f"frames, first difference at line {first + 1}")
        log(f"the replay tool's {len(replayed)} states equal the window's, frame by frame")

        # The screenshot was asked for together with Escape, so it shows the last frame, or, when
        # the two keys fell into successive frames, the one before it.
        if len(saved) != 1:
            raise Failure(f"want one screenshot saved, stdout says {saved}")
        width, height, shot = read_png_rgb(saved[0])
        if (width, height) != (SCREEN_W, SCREEN_H):
            raise Failure(f"the screenshot is {width}x{height}, not the frame's 320x200")
        with open(os.path.join(dump, "palette.raw"), "rb") as f:
            palette = f.read()
        colours = [bytes(expand6to8(palette[3 * i + k]) for k in range(3)) for i in range(256)]
        names = sorted(n for n in os.listdir(dump) if n[0].isdigit())
        back = next((b for b in range(3) if dumped_frame_rgb(dump, names[-1 - b], colours) == shot), None)
        if back is None:
            raise Failure("the screenshot matches none of the replay's last three frames")
        log(f"the screenshot equals the replay's {'last' if back == 0 else f'last but {back}'} frame exactly")

        # The window plays the recording back to the same states and then holds its last frame.
        server = XServer()
        try:
            played_states = os.path.join(d, "played.jsonl")
            game = start_with(server, binary, env, "--playback", recording, "--state", played_states, seed=False)
            wait_for(lambda: "recording has ended" in game.title(), frames / 70 + 10,
                     what="the title to say the recording has ended")
            time.sleep(0.3)
            if not game.running():
                raise Failure("the window closed when the recording ended")
            end_with_escape(server, game)
        finally:
            server.stop()
        if read_lines(played_states) != flown:
            raise Failure("the window's playback does not repeat the recorded states")
        log("the window's playback repeats every state, says the recording has ended and waits for Escape")

        # Closing the window ends a playback half way, with status 0.
        server = XServer()
        try:
            game = start_with(server, binary, env, "--playback", recording, "--state", played_states, seed=False)
            time.sleep(1.0)
            server.send_close(game.window)
            status = game.wait_exit(2)
        finally:
            server.stop()
        shown = len(read_lines(played_states))
        if status != 0 or not 0 < shown < frames or read_lines(played_states) != flown[:shown]:
            raise Failure(f"closing the playback: status {status}, {shown} of {frames} frames shown")
        log(f"closing the window ended the playback after {shown} of {frames} frames, status 0")


# A short flight in mode 2 with the map shown: the landscape and the 2-D layers over it.
SCALED_FLIGHT = [f"# seed {SEED}", "1 320 100 - y", "40 352 92 - none", "1 320 100 - m", "20 330 96 - none"]


def played_screenshot(server, binary, env, recording, *args):
    """Plays `recording` in a window with `args`, presses F12 once it has ended, and returns the
    screenshot's (width, height, rows), the window's --frame-stats line and its pixels."""
    game = start_with(server, binary, env, "--playback", recording, "--frame-stats", *args, seed=False)
    wait_for(lambda: "recording has ended" in game.title(), 30, what="the recording to end")
    time.sleep(0.2)
    shown = game.screenshot()
    server.xdotool("key", "F12")
    wait_for(lambda: "screenshot saved to" in game.stdout(), 10, what="the screenshot to be saved")
    end_with_escape(server, game, within=3.0)
    saved = [line.rsplit(" ", 1)[1] for line in game.stdout().splitlines()
             if line.startswith("voxflight: screenshot saved to ")]
    if len(saved) != 1:
        raise Failure(f"want one screenshot saved, stdout says {saved}")
    return read_png_rgb(saved[0]), game.stderr().strip().splitlines()[-1], shown


def shown_share(image, picture):
    """Of the window's rows that lie within one row of `picture` (as wide as the window, its
    rows spread over the window's height), the share of sampled pixels that show that row's
    pixel; the crosshair's rows around the middle are left out."""
    width, height, rows = picture
    same = total = 0
    for y in range(0, image.height, 7):
        first = y * height // image.height
        if (y + 1) * height > (first + 1) * image.height or abs(y - image.height // 2) < 60:
            continue  # mixed from two rows, or where the crosshair is
        row = rows[first]
        for x in range(0, width, 5):
            total += 1
            same += image.pixel(x, y) == tuple(row[3 * x:3 * x + 3])
    return same / max(total, 1)


def case_render_scale(binary, replay):
    """A 1920x1440 window at render scale 6 shows the high-resolution picture, and F12 saves
    exactly the replay tool's --render-scale 6 picture of the same recording; at render scale 1,
    or with screenshot = frame, F12 saves the exact frame as before."""
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        recording = os.path.join(d, "flight.txt")
        with open(recording, "w") as f:
            f.write("\n".join(SCALED_FLIGHT) + "\n")
        wanted = {}
        for n in (1, 6):
            path = os.path.join(d, f"replay-{n}.png")
            result = subprocess.run([replay, "--script", recording, "--render-scale", str(n), "--png", path],
                                    stderr=subprocess.PIPE, timeout=60)
            if result.returncode != 0:
                raise Failure("the replay tool failed: " + result.stderr.decode(errors="replace"))
            wanted[n] = read_png_rgb(path)
        server = XServer(2000, 1500)
        try:
            renderer = dict(env, SDL_RENDER_DRIVER="software")
            for args, n, what, where in ((("--render-scale", "6"), 6, "picture at scale 6", env),
                                         (("--render-scale", "6"), 6, "picture at scale 6", renderer),
                                         (("--render-scale", "6", "--screenshot", "frame"), 1, "exact frame", env),
                                         (("--render-scale", "1"), 1, "exact frame", env)):
                shot, stats, shown = played_screenshot(server, binary, where, recording, "--window-size", "1920x1440",
                                                       *args)
                drawer = "a renderer" if where is renderer else "the window's pixels"
                if args[1] == "6":
                    # A renderer smooths the picture with its own filter, mixing rows where the
                    # window's pixels take one row whole.
                    share, least = shown_share(shown, wanted[6]), 0.9 if where is renderer else 0.99
                    if (shown.width, shown.height) != (1920, 1440) or share < least:
                        raise Failure(f"{' '.join(args)}, {drawer}: the {shown.width}x{shown.height} window shows "
                                      f"the scale-6 picture in {share:.1%} of the pixels sampled")
                    bars = crosshair_bars_shown(shown, expected_area(shown.width, shown.height))
                    if bars != 4:
                        raise Failure(f"{' '.join(args)}, {drawer}: {bars} of the crosshair's 4 bars where the "
                                      "exact frame has them")
                    log(f"{' '.join(args)}, {drawer}: the window shows the scale-6 picture ({share:.1%} of the "
                        "pixels sampled), the crosshair where the exact frame has it")
                if shot[:2] != wanted[n][:2]:
                    raise Failure(f"{' '.join(args)}: F12 saved {shot[0]}x{shot[1]}, want the {what}, "
                                  f"{wanted[n][0]}x{wanted[n][1]}")
                if shot != wanted[n]:
                    raise Failure(f"{' '.join(args)}: F12's pixels differ from the replay tool's {what}")
                if f"render_scale={6 if args[1] == '6' else 1}" not in stats.split():
                    raise Failure(f"{' '.join(args)}: --frame-stats says {stats!r}")
                log(f"{' '.join(args)}: F12 is {shot[0]}x{shot[1]}, the replay tool's {what} pixel for pixel")
        finally:
            server.stop()


def case_render_scale_auto(binary, replay):
    """With render-scale auto the window draws at the largest scale its picture's area holds
    whole: 2 at 640x480, 3 at 1000x720 (its 4:3 area 960x720), 2 again once that window is made
    700x500, as --frame-stats says and, with corner-scale, the picture's corner. The governor may
    step below that while frames are late (a loaded machine); the cap it starts from may not
    change, and a scale below it is taken only when --frame-stats says so too."""
    del replay
    server = XServer(1280, 1024)
    glyphs = font_glyphs()

    def corner_scale(image, most):
        """The scale, 1..most, the picture's corner spells, with the share of its pixels that do."""
        best = (0, 0.0)
        for k in range(most, 0, -1):
            share = corner_shows(image, expected_area(image.width, image.height), f"render?scale?{k}", glyphs)
            if share > best[1]:
                best = (k, share)
            if share == 1.0:
                break
        return best

    try:
        for size, n in (("640x480", 2), ("1000x720", 3)):
            game = start(server, binary, "--render-scale", "auto", "--window-size", size, "--frame-stats",
                         "--corner-scale", "true")
            time.sleep(1.0)  # frames at the chosen scale, which a step down would have changed
            shown, share = corner_scale(game.screenshot(), n)
            if n == 3:
                # Made smaller, the window's picture holds 2 whole, and the scale follows at once.
                server.xdotool("windowsize", "--sync", game.window, 700, 500)
                wait_for(lambda: game.geometry() == (700, 500), 3, what="the 700x500 size")
                wait_for(lambda: corner_scale(game.screenshot(), 2)[1] == 1.0, 2,
                         what="the corner to say render scale 2 (or 1, governed down) at 700x500")
                log("made 700x500, the window's corner says a scale within 2")
            end_with_escape(server, game)
            fields = dict(f.split("=", 1) for f in game.stderr().strip().splitlines()[-1].split() if "=" in f)
            cap = 2 if n == 3 else n
            if fields.get("render_cap") != str(cap):
                raise Failure(f"auto at {size}: --frame-stats says render_cap={fields.get('render_cap')}, want {cap}")
            final = int(fields.get("render_scale", "0"))
            if not 1 <= final <= cap:
                raise Failure(f"auto at {size}: --frame-stats says render_scale={final}, want 1..{cap}")
            if share < 1.0:
                raise Failure(f"auto at {size}: only {share:.1%} of the corner's pixels spell a render scale")
            log(f"auto at {size}: cap {cap}, corner {shown}, render_scale={final} at the end")
    finally:
        server.stop()


def edited_at(lines, earliest):
    """The recording with the key of the first keyless frame line that starts at `earliest` or
    later turned into 'm' (the map) for its first frame; and that frame, 1 being the first."""
    done, frame, out = None, 0, []
    for line in lines:
        fields = line.split()
        if done is None and len(fields) == 5 and not line.startswith("#") and frame >= earliest and fields[4] == "none":
            out.append(" ".join(["1"] + fields[1:4] + ["m"]))
            if int(fields[0]) > 1:
                out.append(" ".join([str(int(fields[0]) - 1)] + fields[1:]))
            done = frame + 1
        else:
            out.append(line)
        if len(fields) == 5 and not line.startswith("#"):
            frame += int(fields[0])
    return out, done


def case_record_verify(binary, replay):
    """A flight recorded in the window carries its checks: the replay tool verifies it, the
    window's playback says so, and the same recording edited by hand fails at the first check
    at or after the edited frame."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        recording = os.path.join(d, "flight.txt")
        try:
            game = start_with(server, binary, env, "--record", recording)
            wait_for(server.pointer_grabbed, 2, what="the pointer to be captured")
            x = server.xdotool
            for dx, dy in ((50, -20), (-80, 10), (30, 30)):
                x("mousemove_relative", "--", dx, dy)
                time.sleep(0.4)
            x("key", "--delay", "60", "c", "space", "plus", "m")
            time.sleep(1.5)
            x("key", "Escape")
            game.ends_well(3, "Escape after the recorded flight")
        finally:
            server.stop()
        lines = read_lines(recording)
        frames = script_frames(lines)
        if not any(re.fullmatch(r"# voxflight [0-9.]+ format 2", line) for line in lines):
            raise Failure(f"the recording names no program and format: {lines[:3]}")
        checks = [int(line.split()[2]) for line in lines if line.startswith("# check ")]
        want = list(range(70, frames, 70)) + [frames]
        if checks != want:
            raise Failure(f"the recording of {frames} frames checks at {checks}, want {want}")

        result = subprocess.run([replay, "--verify", recording], capture_output=True, text=True, timeout=60)
        if result.returncode != 0 or f"frames:  {frames}\n" not in result.stdout or \
                f"verdict: verified ({len(checks)} checks)" not in result.stdout:
            raise Failure(f"--verify of the window's recording: status {result.returncode}, {result.stdout!r}")
        log(f"the replay tool verifies the window's {frames} frames at {len(checks)} checks")

        edited_lines, changed = edited_at(lines, 100)
        if changed is None:
            raise Failure("the recording has no keyless line to edit past frame 100")
        edited = os.path.join(d, "edited.txt")
        with open(edited, "w") as f:
            f.write("\n".join(edited_lines) + "\n")
        at = min(c for c in checks if c >= changed)
        result = subprocess.run([replay, "--verify", edited], capture_output=True, text=True, timeout=60)
        if result.returncode != 1 or f"differs from this version at frame {at}\n" not in result.stdout:
            raise Failure(f"--verify of the recording edited at frame {changed}: status {result.returncode}, "
                          f"{result.stdout!r}; want status 1 and frame {at}")
        log(f"edited at frame {changed}, the recording fails --verify at frame {at}, status 1")

        server = XServer()
        try:
            # A file alone, as a file manager opens it, is played back.
            game = start_with(server, binary, env, recording, seed=False)
            wait_for(lambda: "verified" in game.title(), frames / 70 + 10, what="the title to say verified")
            end_with_escape(server, game)
            game = start_with(server, binary, env, "--playback", edited, seed=False)
            wait_for(lambda: f"at frame {at}" in game.title(), frames / 70 + 10,
                     what=f"the title to say the edited recording differs at frame {at}")
            server.xdotool("key", "Escape")
            status = game.wait_exit(2)
            if status != 1 or f"differs from this version at frame {at}" not in game.stderr():
                raise Failure(f"the edited playback ended with status {status}, want 1: {game.stderr()}")
        finally:
            server.stop()
        log("the window plays the recording given alone back verified, and stops the edited one at the failing check")


def seed_of_the_day(day):
    """The world of the day's seed, reckoned here on its own: FNV-1a 64 of "voxflight DATE",
    its three 24-bit parts folded together."""
    h = 0xcbf29ce484222325
    for byte in f"voxflight {day}".encode():
        h = ((h ^ byte) * 0x100000001b3) % (1 << 64)
    return (h ^ (h >> 24) ^ (h >> 48)) & 0xFFFFFF


def case_challenge(binary, replay):
    """A round flown in the window ends by itself when its time is up, with Escape pressed for
    the player and recorded; its recording, in the data folder, proves its score in the tool."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        env["XDG_DATA_HOME"] = os.path.join(d, "data")
        try:
            day = time.strftime("%Y-%m-%d", time.gmtime())
            game = start_with(server, binary, env, "--challenge", "--round-seconds", "3", seed=False)
            wait_for(lambda: "round 0:0" in game.title(), 2, what="the countdown in the title")
            # The round's clock and hits in the corner, in a window where the corner is otherwise
            # kept for full screen; below the game's message when one shows.
            glyphs = font_glyphs()

            def corner_round():
                image = game.screenshot()
                area = expected_area(image.width, image.height)
                share = max(corner_shows(image, area, "0:0? left - hits: 0", glyphs, line) for line in (0, 1))
                return (image, share) if share == 1.0 else None
            image, _ = wait_for(corner_round, 1.5, interval=0.05, what="the round's clock and hits in the corner")
            keep_screenshot(image, "corner_round")
            x = server.xdotool
            x("key", "--delay", "80", "space", "4", "space")
            game.ends_well(6, "the round's end")
            out = game.stdout()
        finally:
            server.stop()
        said = re.search(r"round over: (\d+) hits? \(seed (\d+)\)", out)
        kept = re.search(r"the round's recording: (\S+)", out)
        if not said or not kept:
            raise Failure(f"the round said {out!r}")
        score, seed, recording = int(said.group(1)), int(said.group(2)), kept.group(1)
        if not recording.startswith(os.path.join(d, "data", "voxflight", "rounds", "round-")):
            raise Failure(f"the round's recording {recording} is not in the data folder")
        if seed != seed_of_the_day(day) and seed != seed_of_the_day(time.strftime("%Y-%m-%d", time.gmtime())):
            raise Failure(f"the round flew seed {seed}, not the day's {seed_of_the_day(day)}")
        lines = read_lines(recording)
        frames = script_frames(lines)
        if "# round 210" not in lines or frames != 211 or lines[-2].split()[-1] != "esc":
            raise Failure(f"the recording of {frames} frames, ending {lines[-2:]}, is not a round of 210 frames "
                          "ended by Escape")
        result = subprocess.run([replay, "--verify", recording], capture_output=True, text=True, timeout=60)
        want = f"score:   {score} hits in a round of 0:03 from seed {seed}, proved\n"
        if result.returncode != 0 or want not in result.stdout:
            raise Failure(f"--verify of the round: status {result.returncode}, {result.stdout!r}; want {want!r}")
        log(f"a round of 3 s in the world of the day (seed {seed}) ended by itself with {score} hits; "
            "the tool proves that score from its recording")


RECORDING, STATES = "r.txt", "s.jsonl"


@contextlib.contextmanager
def recording_game(binary):
    """A game on an X server of its own that records its flight and logs its state into a
    private folder (RECORDING and STATES there, beside the game's home): yields (server, game,
    folder). Leaving stops the server, then removes the folder."""
    server = XServer()
    with tempfile.TemporaryDirectory() as folder:
        try:
            game = start_with(server, binary, private_places(folder), "--record", os.path.join(folder, RECORDING),
                              "--state", os.path.join(folder, STATES))
            yield server, game, folder
        finally:
            server.stop()


def flight_kept(replay, folder):
    """The recording and the state log in `folder` (a recording_game's) are whole and agree: the
    replay tool, playing the recording, gives the state log line for line; `folder` holds nothing
    else but the home. Returns the recording's frames."""
    recording, states = os.path.join(folder, RECORDING), os.path.join(folder, STATES)
    names = sorted(os.listdir(folder))
    want = sorted(["home", RECORDING, STATES])
    if names != want:
        raise Failure(f"the folder holds {names}, want {want}")
    lines = read_lines(recording)
    if not lines or lines[0] != f"# seed {SEED}":
        raise Failure(f"the recording does not start with its seed: {lines[:1]}")
    replayed = os.path.join(folder, "home", "replayed.jsonl")
    result = subprocess.run([replay, "--script", recording, "--state", replayed], stderr=subprocess.PIPE,
                            timeout=60)
    if result.returncode != 0:
        raise Failure("the replay tool refuses the recording: " + result.stderr.decode(errors="replace"))
    flown, again = read_lines(states), read_lines(replayed)
    os.remove(replayed)
    frames = script_frames(lines)
    if frames < 20 or len(flown) != frames or flown != again:
        raise Failure(f"{frames} frames recorded, {len(flown)} states logged, {len(again)} replayed"
                      + ("; the logs differ" if flown != again else ""))
    return frames


def case_end_signals(binary, replay):
    """SIGTERM, SIGINT, SIGHUP and SIGQUIT end the game as closing its window does: status 0,
    the recording and the state log written whole, no temporary left. Killed outright, the game
    leaves no temporary either."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        name = signal.Signals(number).name
        with recording_game(binary) as (server, game, folder):
            server.xdotool("key", "--delay", "40", "x", "m", "c")
            time.sleep(0.7)
            game.signal(number)
            game.ends_well(3, name)
            frames = flight_kept(replay, folder)
            log(f"{name}: status 0, the recording of {frames} frames and its state log whole, nothing else left")
    with recording_game(binary) as (_, game, folder):
        time.sleep(0.7)
        game.kill()
        if sorted(os.listdir(folder)) != ["home"]:
            raise Failure(f"kill -9 left {sorted(os.listdir(folder))}")
        log("SIGKILL: no file and no temporary left")


def case_file_limit(binary, replay):
    """Under a file-size limit (ulimit -f 20) the game is not killed: the state log that outgrows
    the limit and a screenshot too large for it each fail with one line, the flight goes on, the
    small recording is written whole, no temporary is left, and the status is 1."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        recording, states = os.path.join(d, "rec.txt"), os.path.join(d, "st.jsonl")
        try:
            game = Game(server, binary, "--seed", SEED, "--state", states, "--record", recording,
                        "--screenshot-scale", "16", extra_env=env, file_size_limit=20 * 1024)
            game.await_window()
            game.focus()
            server.xdotool("key", "F12")
            wait_for(lambda: "File too large" in game.stderr(), 5, what="the screenshot's failure line")
            time.sleep(2.0)  # the state log (some 290 bytes a pass) passes 20 KiB in about a second
            if not game.running():
                raise Failure(f"the game ended under the limit: {game.stderr()!r}")
            server.xdotool("key", "Escape")
            status = game.wait_exit(3)
        finally:
            server.stop()
        lines = [line for line in game.stderr().splitlines() if line]
        if status != 1:
            raise Failure(f"status {status} (want 1: outputs were lost), stderr {lines}")
        if len(lines) != 2 or not all(line.startswith("voxflight: ") and "File too large" in line for line in lines):
            raise Failure(f"want two lines saying File too large, got {lines}")
        if not any(states in line for line in lines):
            raise Failure(f"no line names the state log: {lines}")
        names, shots = sorted(os.listdir(d)), os.listdir(os.path.join(d, "pictures", "voxflight"))
        if names != ["home", "pictures", "rec.txt"] or shots:
            raise Failure(f"left behind: {names}, in the screenshot folder {shots}")
        result = subprocess.run([replay, "--script", recording], stderr=subprocess.PIPE, timeout=60)
        frames = script_frames(read_lines(recording))
        if result.returncode != 0 or frames < 70:
            raise Failure(f"the recording of {frames} frames does not replay: {result.stderr!r}")
        log(f"under ulimit -f 20: {lines[0]!r}, {lines[1]!r}; the recording of {frames} frames whole, status 1")


def case_output_failures(binary, replay):
    """A recording or screenshot that cannot be written: one line on stderr, the game goes on."""
    del replay
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        blocker = os.path.join(d, "a-file")
        with open(blocker, "w") as f:
            f.write("x")
        env["XDG_PICTURES_DIR"] = os.path.join(blocker, "pictures")  # a folder that cannot be made
        for target, when in ((os.path.join(d, "missing", "flight.txt"), "at the start"), ("/dev/full", "at the end")):
            server = XServer()
            try:
                game = start_with(server, binary, env, "--record", target)
                server.xdotool("key", "F12")
                wait_for(lambda: "cannot make" in game.stderr(), 3, what="the screenshot's failure line")
                time.sleep(0.3)
                if not game.running():
                    raise Failure("the game ended after a screenshot failed")
                server.xdotool("key", "Escape")
                status = game.wait_exit(2)
            finally:
                server.stop()
            if status != 1:
                raise Failure(f"recording to {target}: status {status}; want 1, as outputs were lost")
            lines = [line for line in game.stderr().splitlines() if line]
            if len(lines) != 2 or not all(line.startswith("voxflight: ") for line in lines):
                raise Failure(f"recording to {target}: want two lines on stderr, got {lines}")
            if not any(target in line and "recording" in line for line in lines):
                raise Failure(f"no line names {target} and the recording: {lines}")
            log(f"recording to {target} fails {when}, the screenshot into a folder under a file fails: "
                f"{lines[0]!r}, {lines[1]!r}; the game went on and ended with status 1")
        if sorted(os.listdir(d)) != ["a-file", "home"]:
            raise Failure(f"files left behind: {sorted(os.listdir(d))}")


def case_gamepad(binary, replay):
    """A virtual gamepad: the stick turns and flies, A fires, Y hides the map, B steps the view
    mode, the trigger moves the horizon; pulled out it lets go; plugged in again and at rest it
    leaves the mouse in charge; Start quits on a second press."""
    del replay
    events = """
        0 attach
        5 button dpleft down
        50 button dpleft up
        60 axis leftx 32767
        100 axis leftx 0
        110 button a down
        112 button a up
        130 button y down
        131 button y up
        150 button b down
        151 button b up
        170 axis lefttrigger 32767
        180 axis lefttrigger -32768
        190 axis lefty -32767
        220 detach
        260 attach
        270 button start down
        271 button start up
        430 button start down
        431 button start up
        450 button start down
        451 button start up
    """
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        env = private_places(d)
        pad, states = os.path.join(d, "pad.txt"), os.path.join(d, "states.jsonl")
        with open(pad, "w") as f:
            f.write("\n".join(line.strip() for line in events.strip().splitlines()) + "\n")
        env["VOXFLIGHT_TEST_VIRTUAL_PAD"] = pad
        try:
            game = start_with(server, binary, env, "--state", states)
            shown, moved, asked = time.monotonic(), False, False
            while game.running():
                asked = asked or "press Start again to end the game" in game.title()
                # Once the pad is back and at rest (about frame 280), the mouse moves: it steers.
                if not moved and time.monotonic() - shown > 4.0:
                    server.xdotool("mousemove_relative", "--", "400", "0", check=False)
                    moved = True
                time.sleep(0.03)
            game.ends_well(1, "Start twice")
        finally:
            server.stop()
        out = game.stdout()
        plugs = (out.count("gamepad connected: voxflight test pad"), out.count("gamepad disconnected"))
        if plugs != (2, 1):
            raise Failure(f"stdout says connected/disconnected {plugs} times, want 2 and 1: {out!r}")
        log("plugged in, out and in again, each said on stdout")

        # A pad event of loop frame N takes effect in the game's step N + 1, the log's frame N + 1.
        state = {}
        for line in read_lines(states):
            entry = json.loads(line)
            state[entry["frame"]] = entry

        def field(name, frame):
            return state[frame][name]

        def turns(a, b):
            return {(field("heading", f) - field("heading", f - 1)) % 1800 for f in range(a, b + 1)}
        # d-pad left held from frame 6 to 50 (0.63 s): "4" once, then repeated after half a second.
        steps = [(field("heading", f) - field("heading", f - 1)) % 1800 for f in range(2, 61)]
        if set(steps) - {0, 30} or field("heading", 6) != 30 or not 2 <= steps.count(30) <= 20 \
                or turns(52, 60) != {0}:
            raise Failure(f"d-pad left held: turns {steps}")
        log(f"d-pad left held for 0.63 s turned {steps.count(30)} times by the key's 30 units, "
            f"the first at once and the rest as a held key repeats")
        if turns(61, 100) != {1800 - 16} or turns(102, 189) != {0}:
            raise Failure(f"turning: {turns(61, 100)} while pushed right (want 16 a frame the other way), "
                          f"{turns(102, 189)} after")
        log("stick full right turns 16 units a frame, exactly as the mouse at the right edge; let go, none")
        if field("laser_timer", 110) != 0 or field("laser_timer", 111) == 0:
            raise Failure(f"A did not fire: laser timer {field('laser_timer', 110)}, then {field('laser_timer', 111)}")
        if field("map_shown", 130) != 1 or field("map_shown", 131) != 0:
            raise Failure("Y did not hide the map")
        if field("view_mode", 150) != 1 or field("view_mode", 151) != 2:
            raise Failure(f"B stepped view mode {field('view_mode', 150)} to {field('view_mode', 151)}, want 1 to 2")
        log("A fired, Y hid the map, B stepped from view mode 1 to 2")
        drop = field("vertical_offset", 170) - field("vertical_offset", 180)
        if drop != 10 or field("vertical_offset", 181) != field("vertical_offset", 180):
            raise Failure(f"the left trigger held for 10 frames moved the horizon by {drop}")
        log("the left trigger held for 10 frames is the left button: the horizon moved 10 rows")

        def place(f):
            return field("player_x", f), field("player_y", f)
        if place(190) == place(200) or len({place(f) for f in range(222, 260)}) != 1:
            raise Failure(f"stick forward: {place(190)} -> {place(200)}; after the pad was pulled out "
                          f"{len({place(f) for f in range(222, 260)})} different places")
        log("stick forward flies; the pad pulled out while pushed leaves the game at rest")
        if turns(262, 269) != {0} or turns(270, max(state)) == {0}:
            raise Failure(f"the mouse moved after the pad came back did not steer: turns {turns(270, max(state))}")
        log("with the pad plugged in again and at rest, the mouse steers")
        last = max(state)
        if not 451 <= last <= 453 or not asked:
            raise Failure(f"the game ended after frame {last} (want the second Start press, 451); "
                          f"title asked: {asked}")
        log(f"Start asked in the title, a press 2.3 s later asked again, one 0.3 s after that ended it at frame {last}")


# --- Over the picture: the shot and the corner ------------------------------------------------

# The game's two beams in frame pixels (play/weapon.h), and their colour (palette entry 254).
BEAMS = ((0, 199, 158, 100), (319, 199, 162, 100))
BEAM_RGB = (255, 255, 0)


def beam_points():
    """Frame pixels along both beams, away from their ends and the message line's rows."""
    points = []
    for x0, y0, x1, y1 in BEAMS:
        for i in range(2, 19):
            t = i / 20
            sy = round(y0 + t * (y1 - y0))
            if 182 <= sy <= 193:
                continue
            points.append((round(x0 + t * (x1 - x0)), sy))
    return points


def yellowish(rgb):
    return rgb[0] >= 160 and rgb[1] >= 160 and rgb[2] <= 110


def beam_share(image, area, points):
    """The share of `points` (frame pixels) the window shows in a yellow of the beams."""
    return sum(yellowish(image.pixel(*source_to_window(area, *p))) for p in points) / len(points)


def save_png(image, path):
    """A screenshot as a PNG, to look at."""
    rows = b"".join(b"\0" + bytes(v for x in range(image.width) for v in image.pixel(x, y))
                    for y in range(image.height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def keep_screenshot(image, name):
    """With VOXFLIGHT_E2E_PICTURES set, the screenshot is kept there as NAME.png."""
    folder = os.environ.get("VOXFLIGHT_E2E_PICTURES")
    if folder:
        os.makedirs(folder, exist_ok=True)
        save_png(image, os.path.join(folder, name + ".png"))


def shows_a_shot(server, binary, replay, env, what):
    """Starts the game in mode 2, fires until a screenshot shows the beams over the picture and
    checks that they have gone 0.4 s later. Returns the game, still running."""
    game = start_with(server, binary, env, "--start-mode", "2")
    image, area = await_picture(game, reference(replay, ["y"], passes_after=4), f"{what}: the first picture in mode 2")
    points = beam_points()
    before = beam_share(image, area, points)
    if before > 0.2:
        raise Failure(f"{what}: {before:.0%} of the beams' line is yellow before any shot: the check proves nothing")
    best = 0.0
    for attempt in range(10):
        server.xdotool("key", "space")
        shot = game.screenshot()
        best = max(best, beam_share(shot, area, points))
        if best >= 0.8:
            break
        time.sleep(0.2)
    if best < 0.8:
        raise Failure(f"{what}: after Space at best {best:.0%} of the beams' line shows yellow in the window")
    keep_screenshot(shot, "shot_overlay_mode2_" + what.replace(" ", "_"))
    log(f"{what}: a shot in mode 2 shows its beams over the picture ({best:.0%} of the line, "
        f"attempt {attempt + 1}); {before:.0%} before")
    time.sleep(0.4)
    after = beam_share(game.screenshot(), area, points)
    if after > 0.2:
        raise Failure(f"{what}: 0.4 s after the shot {after:.0%} of the beams' line is still yellow")
    log(f"{what}: 0.4 s later they are gone ({after:.0%})")
    return game, area, points


def case_shot_overlay(binary, replay):
    """In mode 2, whose landscape paints over the game's own beams, a shot shows its beams in
    the window for a moment, drawn into the window's pixels or by a renderer; they fade and go,
    and the F12 screenshot of the frame has none."""
    server = XServer()
    with tempfile.TemporaryDirectory() as d:
        try:
            game, area, points = shows_a_shot(server, binary, replay, private_places(os.path.join(d, "a")),
                                              "the window's pixels")
            server.xdotool("key", "space", "F12")
            seen = beam_share(game.screenshot(), area, points)
            wait_for(lambda: any(line.startswith("voxflight: screenshot saved to ") for line in game.stdout().splitlines()),
                     3, what="the F12 screenshot")
            saved = [line.rsplit(" ", 1)[1] for line in game.stdout().splitlines()
                     if line.startswith("voxflight: screenshot saved to ")]
            end_with_escape(server, game)
            env = dict(private_places(os.path.join(d, "b")), SDL_RENDER_DRIVER="software")
            game, _, _ = shows_a_shot(server, binary, replay, env, "a renderer")
            end_with_escape(server, game)
        finally:
            server.stop()
        width, height, rows = read_png_rgb(saved[0])
        pixels = b"".join(rows)
        colours = {tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3)}
        if (width, height) != (SCREEN_W, SCREEN_H) or BEAM_RGB in colours:
            raise Failure(f"the F12 screenshot ({width}x{height}) holds the beams' colour")
        log(f"the F12 screenshot taken with a shot ({seen:.0%} of the line yellow in the window then) "
            "has no pixel of the beams' colour")


def font_glyphs():
    """The game's 8x8 glyphs from its font source: character -> 8 rows of 8 booleans."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform", "font.cpp")
    with open(source) as f:
        text = f.read()
    glyphs = {}
    for m in re.finditer(r"\{'(\\.|.)', Draw\(((?:\s*\"[.#]{8}\",?){8})\)\}", text):
        rows = re.findall(r"\"([.#]{8})\"", m.group(2))
        glyphs[m.group(1)[-1]] = [[c == "#" for c in row] for row in rows]
    return glyphs


def corner_shows(image, area, text, glyphs, line=0):
    """Whether the corner's line `line` (from 0) is `text` in white on black, each font pixel a
    square of one output pixel for every 300 rows of the picture, a "?" any character; the share
    of its pixels that agree."""
    scale = max(1, area[3] // 300)
    left, top = area[0] + 6 * scale, area[1] + (6 + 10 * line) * scale
    right = total = 0
    for k, c in enumerate(text):
        if c == "?":
            continue
        for row in range(8):
            for col in range(8):
                want = WHITE if glyphs[c][row][col] else BLACK
                for dy in range(scale):
                    for dx in range(scale):
                        total += 1
                        right += image.pixel(left + (8 * k + col) * scale + dx, top + row * scale + dy) == want
    return right / total


def case_corner_overlay(binary, replay):
    """The pause shown in the picture's corner in the game's font: in full screen by default,
    in a window only with --overlay on; gone again when the game goes on."""
    server = XServer(1280, 1024)
    glyphs = font_glyphs()
    if len(glyphs) < 90:
        raise Failure(f"only {len(glyphs)} glyphs read from the font's source")
    frame = reference(replay, [])
    try:
        for args, fullscreen, shown in (((), False, False), (("--overlay", "on"), False, True),
                                        (("--fullscreen", "true"), True, True)):
            game = start(server, binary, *args)
            if fullscreen:
                wait_for(lambda: game.geometry() == (1280, 1024), 3, what="full screen")
            image, area = await_picture(game, frame, "the first picture")
            if corner_shows(image, area, "paused", glyphs) > 0.9:
                raise Failure(f"{' '.join(args)}: the corner says paused before the pause")
            server.xdotool("key", "p")
            wait_for(lambda: "paused" in game.title(), 2, what="the pause")
            time.sleep(0.2)
            image = game.screenshot()
            share = corner_shows(image, area, "paused", glyphs)
            keep_screenshot(image, "corner_" + ("fullscreen" if fullscreen else "_".join(args) or "window"))
            if shown and share < 1.0:
                raise Failure(f"{' '.join(args)}: only {share:.1%} of the corner's pixels spell paused")
            if not shown and share > 0.9:
                raise Failure(f"{' '.join(args) or 'by default'} in a window the corner says paused")
            log(f"{' '.join(args) or 'a window by default'}: paused in the corner {'shown' if shown else 'not shown'} "
                f"({share:.1%} of its pixels agree)")
            if shown:
                server.xdotool("key", "p")
                wait_for(lambda: "paused" not in game.title(), 2, what="the end of the pause")
                keeps_picture(game, frame, 0.3, "the picture going on")
                if corner_shows(game.screenshot(), area, "paused", glyphs) > 0.9:
                    raise Failure(f"{' '.join(args)}: the corner still says paused after the pause")
            end_with_escape(server, game)
    finally:
        server.stop()


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_cases(__doc__, CASES, without_display=("command_line", "no_display")))
