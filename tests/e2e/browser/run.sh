#!/usr/bin/env bash
# Runs the browser page test: installs playwright-core from the lock file when it is missing
# (never a browser: the system's Chromium is used), optionally builds the page, then drives it.
#   run.sh [--build] --replay BINARY [--page DIR] [--artifacts DIR]
#   --build       run tools/web/build.sh first (quick when nothing changed)
#   --replay      the native replay tool whose pictures the page must match
#   --page        the built page (default $VOXFLIGHT_WEB_BUILD/page, else build-web/page)
#   --artifacts   where the screenshots go (default tests/e2e/artifacts/browser)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../../.." && pwd)
build=0
export VOXFLIGHT_PAGE=${VOXFLIGHT_WEB_BUILD:-$ROOT/build-web}/page
export VOXFLIGHT_ARTIFACTS=$ROOT/tests/e2e/artifacts/browser
export VOXFLIGHT_REPLAY=${VOXFLIGHT_REPLAY:-}
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=1 ;;
    --replay) VOXFLIGHT_REPLAY=$2; shift ;;
    --page) VOXFLIGHT_PAGE=$2; shift ;;
    --artifacts) VOXFLIGHT_ARTIFACTS=$2; shift ;;
    *) echo "run.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$VOXFLIGHT_REPLAY" ] || { echo "run.sh: --replay BINARY is needed" >&2; exit 2; }

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -f "$HERE/node_modules/playwright-core/package.json" ]; then
  command -v npm >/dev/null 2>&1 || { echo "run.sh: npm not found (Debian package: npm; ./run test installs it)" >&2; exit 1; }
  (cd "$HERE" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
if [ "$build" = 1 ]; then "$ROOT/tools/web/build.sh" >/dev/null; fi
exec node --test "$HERE/page_test.mjs"
