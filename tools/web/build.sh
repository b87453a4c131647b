#!/usr/bin/env bash
# Builds the browser page into build-web/page (index.html, the page scripts, voxflight.js,
# voxflight.wasm) with the system's Emscripten. The module is built twice: with WebAssembly SIMD
# (page/voxflight.*) and without it for browsers that lack it (page/scalar/voxflight.*, from
# build-web/scalar); the page loads the one the browser can run, and both draw the same pictures.
# Configures once; later runs only rebuild what changed, so a run with nothing to do takes about
# a second.
#   tools/web/build.sh            the page, in Release
#
# Notes on Debian's emscripten 3.1.6:
# - Its JavaScript optimizer (tools/acorn-optimizer.js, run at -O2 and above) requires the
#   'acorn' module, which Debian ships in /usr/share/nodejs rather than beside it; without
#   NODE_PATH the link fails with "Cannot find module 'acorn'".
# - Its system libraries come prebuilt in a frozen cache, so nothing is built or fetched at link
#   time; the page therefore links no port (no -sUSE_*), only libc and libc++.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VOXFLIGHT_WEB_BUILD:-$ROOT/build-web}
JOBS=$(nproc 2>/dev/null || echo 2)

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

for tool in emcmake emcc node; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tools/web/build.sh: $tool not found; install the Debian packages emscripten and nodejs" >&2
    exit 1
  fi
done

# Configures DIR once, with SIMD ON or OFF.
configure() {
  if [ ! -f "$1/CMakeCache.txt" ]; then
    emcmake cmake -S "$ROOT" -B "$1" -DCMAKE_BUILD_TYPE=Release \
      -DVOXFLIGHT_TESTS=OFF -DVOXFLIGHT_BENCH=OFF -DVOXFLIGHT_WINDOW=OFF -DVOXFLIGHT_WEB_SIMD="$2" >/dev/null
  fi
}
configure "$BUILD" ON
configure "$BUILD/scalar" OFF
cmake --build "$BUILD" -j "$JOBS" --target voxflight_page
cmake --build "$BUILD/scalar" -j "$JOBS" --target voxflight_web
mkdir -p "$BUILD/page/scalar"
for f in voxflight.js voxflight.wasm; do
  # Copied only when changed, so that an unchanged page keeps its files' times.
  cmp -s "$BUILD/scalar/page/$f" "$BUILD/page/scalar/$f" || cp "$BUILD/scalar/page/$f" "$BUILD/page/scalar/$f"
done
for f in index.html page.js voxflight.js voxflight.wasm scalar/voxflight.js scalar/voxflight.wasm; do
  [ -f "$BUILD/page/$f" ] || { echo "tools/web/build.sh: $BUILD/page/$f was not made" >&2; exit 1; }
done
echo "tools/web/build.sh: page ready in $BUILD/page"
