"""Drives the game window on a private X server: start, input, screenshots, waiting, cost.

Python standard library only. Needs Xvfb, xdotool and xwd on the PATH and libX11 (which the
game's SDL already pulls in) for the window-manager messages that no command-line tool sends.
"""

import argparse
import ctypes
import ctypes.util
import os
import resource
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

SCREEN_W, SCREEN_H = 320, 200
TOOLS = ("Xvfb", "xdotool", "xwd")


class Failure(Exception):
    """A check of the window failed."""


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def wait_for(condition, timeout, interval=0.02, what="condition"):
    """Polls `condition` until it returns a true value; returns that value, or raises Failure."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def expand6to8(c):
    """The display's 6-bit DAC component as 8 bits, rounded to nearest."""
    return (c * 255 + 31) // 63


class XServer:
    """An Xvfb on a free display number (the server picks it and reports it)."""

    def __init__(self, width=1280, height=1024, without=()):
        """`without`: extensions the server is started without (MIT-SHM, say)."""
        read_end, write_end = os.pipe()
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"] + [a for name in without for a in ("-extension", name)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.stop()
                raise Failure("Xvfb did not report a display number: " + self.log_text())
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.games = []  # ended with the server, whatever a failed check left running
        # A settings folder of its own, so that the player's settings do not change a test.
        self.config = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, DISPLAY=self.display, XDG_CONFIG_HOME=self.config.name)
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            self.env.pop(name, None)
        # Sound goes nowhere unless a case asks for a driver: the test machine may have no sound
        # card, and a desktop's would play the tests aloud.
        self.env["SDL_AUDIODRIVER"] = "dummy"

    def log_text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-2000:]

    def alive(self):
        return self.proc.poll() is None

    def kill(self):
        self.proc.kill()
        self.proc.wait()

    def stop(self):
        for game in self.games:
            game.kill()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.kill()
        self.config.cleanup()

    def run(self, *args, check=True, timeout=10):
        """Runs an X client (xdotool, xwd...) on this display; returns its stdout as bytes."""
        result = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed ({result.returncode}): "
                          f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *[str(a) for a in args], check=check)

    def find_windows(self, name):
        """Windows titled `name`, or `name` followed by " - " and what the game adds (its state,
        the last message, the hits)."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}( - .*)?$", check=False)
        return [int(w) for w in out.split()]

    def send_close(self, window):
        """What a window manager does when the user closes a window: WM_DELETE_WINDOW."""
        Xlib(self.display).send_delete(window)

    def pointer_grabbed(self):
        """Whether some client (the game, capturing the pointer) holds the pointer grabbed."""
        return Xlib(self.display).pointer_grabbed()

    def claim_window_manager(self, window):
        """Makes `window` claim to be a window manager (EWMH's _NET_SUPPORTING_WM_CHECK on the
        root and on itself) that then does nothing a window manager does."""
        Xlib(self.display).claim_window_manager(window)

    def pointer(self):
        out = self.run("xdotool", "getmouselocation", "--shell").decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])


class Xlib:
    """What no installed tool does, through libX11 by ctypes: the window manager's close
    message, and a probe for a pointer grab."""

    class XClientMessageEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]

    def __init__(self, display):
        path = ctypes.util.find_library("X11")
        if path is None:
            raise Failure("libX11 not found: cannot send WM_DELETE_WINDOW")
        self.x = ctypes.CDLL(path)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                      ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong]
        self.x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        self.display = display

    def _open(self):
        dpy = self.x.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure(f"cannot open display {self.display}")
        return dpy

    def pointer_grabbed(self):
        dpy = self._open()
        try:
            # GrabModeAsync for both, no confinement, no cursor, CurrentTime.
            status = self.x.XGrabPointer(dpy, self.x.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
            if status == 0:  # GrabSuccess: nobody held it; give it back at once
                self.x.XUngrabPointer(dpy, 0)
                self.x.XFlush(dpy)
            return status == 1  # AlreadyGrabbed
        finally:
            self.x.XCloseDisplay(dpy)

    def claim_window_manager(self, window):
        dpy = self._open()
        try:
            check = self.x.XInternAtom(dpy, b"_NET_SUPPORTING_WM_CHECK", 0)
            value = (ctypes.c_long * 1)(window)
            for target in (self.x.XDefaultRootWindow(dpy), window):
                # XA_WINDOW, 32-bit items, PropModeReplace
                self.x.XChangeProperty(dpy, target, check, 33, 32, 0, value, 1)
            self.x.XFlush(dpy)
        finally:
            self.x.XCloseDisplay(dpy)

    def send_delete(self, window):
        dpy = self._open()
        try:
            event = self.XEvent()
            msg = self.XClientMessageEvent.from_buffer(event)
            msg.type = 33  # ClientMessage
            msg.window = window
            msg.message_type = self.x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            msg.format = 32
            msg.data[0] = self.x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            msg.data[1] = 0  # CurrentTime
            if self.x.XSendEvent(dpy, window, 0, 0, ctypes.byref(event)) == 0:
                raise Failure("XSendEvent refused the close message")
            self.x.XFlush(dpy)
        finally:
            self.x.XCloseDisplay(dpy)


class Image:
    """A window's pixels from an xwd dump (ZPixmap, 24 or 32 bits per pixel)."""

    def __init__(self, data):
        if len(data) < 100:
            raise Failure("xwd wrote no picture")
        fields = struct.unpack(">25I", data[:100])
        (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
         _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
         blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise Failure(f"unexpected xwd format {pixmap_format}/{bits_per_pixel} bpp")
        self.width, self.height = width, height
        self._data = data
        self._offset = header_size + ncolors * 12
        self._stride = bytes_per_line
        self._bpp = bits_per_pixel // 8
        self._little = byte_order == 0
        self._shifts = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
        if len(data) < self._offset + bytes_per_line * height:
            raise Failure("xwd picture is cut short")

    def same(self, other):
        """Whether two screenshots hold the same pixels."""
        return self._data[self._offset:] == other._data[other._offset:]

    def pixel(self, x, y):
        at = self._offset + y * self._stride + x * self._bpp
        raw = self._data[at:at + self._bpp]
        value = int.from_bytes(raw, "little" if self._little else "big")
        return tuple((value & m) >> s for m, s in self._shifts)


def read_png_rgb(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        raise Failure(f"{path}: not 8-bit RGB without interlacing")
    raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


_render_scale_known = {}


def has_render_scale(binary):
    """Whether the game `binary` takes --render-scale (its --help lists it)."""
    if binary not in _render_scale_known:
        result = subprocess.run([binary, "--help"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL, timeout=10)
        _render_scale_known[binary] = b"--render-scale" in result.stdout
    return _render_scale_known[binary]


class Game:
    """The game binary running on an XServer, with its window once it shows."""

    def __init__(self, server, binary, *args, extra_env=None, file_size_limit=None, cwd=None):
        """`file_size_limit`: RLIMIT_FSIZE in bytes, as `ulimit -f` sets it; the game's signals
        are as a shell leaves them (SIGXFSZ and SIGPIPE at their defaults)."""
        self.server = server
        self.err_file = tempfile.TemporaryFile()
        self.out_file = tempfile.TemporaryFile()
        env = dict(server.env, **(extra_env or {}))
        # The cases compare the window with the game's own frame: the exact picture, unless a
        # case asks for a render scale of its own (or the binary, an older build measured beside
        # this one, has no such setting).
        if not any(str(a).startswith("--render-scale") for a in args) and has_render_scale(binary):
            args = ("--render-scale", "1", *args)

        def limit():
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        self.proc = subprocess.Popen([binary, *args], env=env, stdin=subprocess.DEVNULL, cwd=cwd,
                                     stdout=self.out_file, stderr=self.err_file, preexec_fn=limit,
                                     restore_signals=True)
        server.games.append(self)
        self.window = None

    def await_window(self, timeout=10):
        def shown():
            if self.proc.poll() is not None:
                raise Failure(f"the game ended (status {self.proc.returncode}) before its window "
                              f"showed: {self.stderr()}")
            found = self.server.find_windows("voxflight")
            return found[0] if found else None
        self.window = wait_for(shown, timeout, what="the game window")
        return self.window

    def focus(self):
        self.server.xdotool("windowfocus", "--sync", self.window)

    def geometry(self):
        out = self.server.run("xdotool", "getwindowgeometry", "--shell", str(self.window)).decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self):
        return self.server.run("xdotool", "getwindowname", str(self.window)).decode().strip()

    def screenshot(self):
        return Image(self.server.run("xwd", "-silent", "-id", str(self.window)))

    def cpu_seconds(self):
        """User plus system time of the game process so far."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        """The exit status once the game has ended; Failure if it still runs after `timeout`."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game still runs {timeout:.1f} s later") from None

    def ends_well(self, timeout, what):
        """Waits for the game to end (as wait_exit); Failure unless it ended with status 0.
        `what` names what ended it, for the message."""
        status = self.wait_exit(timeout)
        if status != 0:
            raise Failure(f"{what} ended the game with status {status}: {self.stderr()}")

    def stderr(self):
        self.err_file.seek(0)
        return self.err_file.read().decode(errors="replace")

    def stdout(self):
        self.out_file.seek(0)
        return self.out_file.read().decode(errors="replace")

    def title(self):
        out = self.server.run("xdotool", "getwindowname", str(self.window), check=False)
        return out.decode(errors="replace").strip()

    def signal(self, number):
        self.proc.send_signal(number)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()


def stop_all(server, *procs):
    """Ends the other programs a case started on `server` (None for one it did not start), then
    the server with its games."""
    for proc in procs:
        if proc is not None:
            proc.kill()
            proc.wait()
    server.stop()


def run_cases(doc, cases, without_display=()):
    """The command line of a file of window cases: --binary, --replay and the case's name.
    Status 0 when it passes, 1 when it fails, 77 (skipped) when a tool is missing, except for
    the cases in `without_display`, which need none."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    if args.case not in without_display:
        absent = missing_tools()
        if absent:
            print("skipped: not installed: " + ", ".join(absent))
            return 77
    try:
        cases[args.case](args.binary, args.replay)
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    print("PASS", flush=True)
    return 0
