#!/usr/bin/env bash
# The gallery: one picture per view profile, all from the same seed and viewpoint, drawn by the
# replay tool into docs/gallery/mode-N.png (N = 1 2 3 4 5 7 8; mode 6 draws as mode 2).
#   tools/gallery.sh [--replay BINARY] [--out DIR]
# Without --replay the tool is built in build/. The pictures are 320x200, as the screen is.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
replay=""
out=$ROOT/docs/gallery
while [ $# -gt 0 ]; do
  case "$1" in
    --replay) [ $# -ge 2 ] || { echo "gallery: --replay needs a path" >&2; exit 2; }; replay=$2; shift ;;
    --out) [ $# -ge 2 ] || { echo "gallery: --out needs a directory" >&2; exit 2; }; out=$2; shift ;;
    -h|--help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "gallery: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$replay" ]; then
  . "$ROOT/tools/replay_tool.sh"
  replay=$(built_replay_tool "$ROOT")
fi
[ -x "$replay" ] || { echo "gallery: no replay tool at $replay" >&2; exit 1; }
mkdir -p "$out"

# The viewpoint: seed 4242, map off, the horizon lowered to row 31 so that the sky shows, then
# a half turn by keys to look along +y, where a target stands in the open. Then the mode key,
# which clears the screen, and the frame it draws.
SEED=4242
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in 1:x 2:y 3:c 4:v 5:X 7:C 8:V; do
  mode=${entry%%:*}
  key=${entry#*:}
  cat >"$work/mode-$mode.txt" <<SCRIPT
1  320 100 - m
30 320 100 R none
30 320 100 - 4
1  320 100 - $key
SCRIPT
  "$replay" --seed "$SEED" --script "$work/mode-$mode.txt" --png "$out/mode-$mode.png"
  echo "gallery: ${out#$ROOT/}/mode-$mode.png"
done
