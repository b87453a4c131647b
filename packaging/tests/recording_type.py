#!/usr/bin/env python3
"""Recordings as a desktop meets them: their file type, the menu entry that opens them and the
thumbnailer that draws them.

    recording_type.py PACKAGING_DIR REPLAY RECORDING SCRATCH_DIR

Installs the MIME package into a scratch database with update-mime-database and asks xdg-mime
for the type of a recording named *.voxflight and of the same text named *.txt; checks that the
menu entry takes a file and opens that type; runs the thumbnailer's Exec line on the recording
and reads back the PNG it writes. A missing tool skips (status 77).
"""
import configparser
import os
import shlex
import shutil
import struct
import subprocess
import sys

TYPE = "application/x-voxflight-recording"
SIZES = (128, 256)


def run(args, env=None):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, env=env)


def desktop_group(path, group):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    return parser[group]


def main():
    packaging, replay, recording, scratch = sys.argv[1:]
    for tool in ("update-mime-database", "xdg-mime"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} not found (Debian packages shared-mime-info, xdg-utils)")
            return 77
    shutil.rmtree(scratch, ignore_errors=True)
    packages = os.path.join(scratch, "mime", "packages")
    os.makedirs(packages)
    shutil.copy(os.path.join(packaging, "voxflight-recording.xml"), packages)
    result = run(["update-mime-database", "-V", os.path.join(scratch, "mime")])
    if result.returncode != 0 or "Unknown" in result.stderr or "Error" in result.stderr:
        sys.exit(f"update-mime-database refused the MIME package: {result.stderr.strip()}")

    # Only the scratch database, and no desktop's own tool: xdg-mime's generic path.
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "DESKTOP_SESSION"}
    env.update(XDG_DATA_HOME=scratch, XDG_DATA_DIRS=scratch)
    problems = []
    for name, want in (("flight.voxflight", TYPE), ("flight.txt", "text/plain")):
        path = os.path.join(scratch, name)
        shutil.copy(recording, path)
        found = run(["xdg-mime", "query", "filetype", path], env).stdout.strip()
        if found != want:
            problems.append(f"xdg-mime says {name} is {found!r}, want {want}")

    entry = desktop_group(os.path.join(packaging, "voxflight.desktop"), "Desktop Entry")
    if TYPE not in entry.get("MimeType", "").split(";"):
        problems.append(f"the menu entry does not open {TYPE}: MimeType={entry.get('MimeType')}")
    if "%f" not in shlex.split(entry.get("Exec", "")):
        problems.append(f"the menu entry takes no file: Exec={entry.get('Exec')}")

    thumbnailer = desktop_group(os.path.join(packaging, "voxflight.thumbnailer"), "Thumbnailer Entry")
    if TYPE not in thumbnailer.get("MimeType", "").split(";"):
        problems.append(f"the thumbnailer is not for {TYPE}")
    command = shlex.split(thumbnailer["Exec"])
    if command[0] != os.path.basename(replay) or thumbnailer.get("TryExec") != command[0]:
        problems.append(f"the thumbnailer runs {command[0]!r}, not the replay tool")
    for size in SIZES:
        out = os.path.join(scratch, f"thumbnail-{size}.png")
        fields = {"%i": os.path.join(scratch, "flight.voxflight"), "%o": out, "%s": str(size)}
        result = run([replay] + [fields.get(a, a) for a in command[1:]])
        if result.returncode != 0:
            problems.append(f"the thumbnailer at size {size} failed: {result.stderr.strip()}")
            continue
        with open(out, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size * 3 // 4):
            problems.append(f"the thumbnail at size {size} is not a {size}x{size * 3 // 4} PNG")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{TYPE} found by xdg-mime; the menu entry opens it; thumbnails at {SIZES} written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
