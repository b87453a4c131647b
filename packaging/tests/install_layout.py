#!/usr/bin/env python3
"""`cmake --install` puts every file where a Debian game keeps it.

    install_layout.py CMAKE BUILD_DIR SCRATCH_DIR window|nowindow

Installs the build into SCRATCH_DIR/usr and checks the list of files (nothing missing,
nothing else), that the programs are executable, and that each icon is a PNG of its size.
"""
import os
import shutil
import struct
import subprocess
import sys

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def expected(window):
    files = {"bin/voxflight-replay": "program", "share/man/man1/voxflight-replay.1.gz": "gzip",
             "share/doc/voxflight/copyright": "text", "share/doc/voxflight/changelog.gz": "gzip",
             "share/mime/packages/voxflight-recording.xml": "text", "share/thumbnailers/voxflight.thumbnailer": "text"}
    if window:
        files["games/voxflight"] = "program"
        files["share/man/man6/voxflight.6.gz"] = "gzip"
        files["share/applications/voxflight.desktop"] = "text"
        files["share/metainfo/io.github.voxflight.metainfo.xml"] = "text"
    for size in ICON_SIZES:
        files[f"share/icons/hicolor/{size}x{size}/apps/voxflight.png"] = f"png{size}"
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    cmake, build, scratch, window = sys.argv[1:]
    prefix = os.path.join(scratch, "usr")
    shutil.rmtree(scratch, ignore_errors=True)
    result = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"cmake --install failed: {result.stderr.strip()}")
    found = set()
    for folder, _, names in os.walk(prefix):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), prefix))
    want = expected(window == "window")
    problems = [f"missing: {p}" for p in sorted(set(want) - found)]
    problems += [f"not expected: {p}" for p in sorted(found - set(want))]
    for path, kind in sorted(want.items()):
        full = os.path.join(prefix, path)
        if not os.path.exists(full):
            continue
        if kind == "program" and not os.access(full, os.X_OK):
            problems.append(f"not executable: {path}")
        if kind == "gzip":
            with open(full, "rb") as f:
                if f.read(2) != b"\x1f\x8b":
                    problems.append(f"not gzip: {path}")
        if kind.startswith("png"):
            size = int(kind[3:])
            if png_size(full) != (size, size):
                problems.append(f"{path}: {png_size(full)} instead of a {size}x{size} PNG")
    shutil.rmtree(scratch, ignore_errors=True)
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(want)} files in place under <prefix>")


if __name__ == "__main__":
    main()
