#!/usr/bin/env bash
# Serves the built page (tools/web/build.sh) at http://localhost:8070, on this machine only.
#   tools/web/serve.sh [PORT]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PAGE=${VOXFLIGHT_WEB_BUILD:-$ROOT/build-web}/page
if [ ! -f "$PAGE/index.html" ] || [ ! -f "$PAGE/voxflight.wasm" ]; then
  echo "tools/web/serve.sh: no page in $PAGE; run tools/web/build.sh (or ./run web) first" >&2
  exit 1
fi
exec node "$ROOT/tools/web/static_server.mjs" "$PAGE" "${1:-8070}" 127.0.0.1
