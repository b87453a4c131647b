#!/usr/bin/env bash
# Golden high-resolution pictures: the last frame of each fixed view tests/golden-scaled/NAME.txt,
# drawn by the replay tool at --render-scale 2 and 3, must have the SHA-256 recorded in
# tests/golden-scaled/pictures.expected. The exact frames of the same flights stay with the
# ordinary golden replays.
#   tools/golden_scaled.sh [--replay BINARY]           check
#   tools/golden_scaled.sh --update [--replay BINARY]  record the hashes anew
#   --out DIR  where a mismatch leaves its pictures (default build/golden-failures/scaled)
set -euo pipefail
export LC_ALL=C
ROOT=$(cd "$(dirname "$0")/.." && pwd)
VIEWS=$ROOT/tests/golden-scaled
EXPECTED=$VIEWS/pictures.expected
SCALES="2 3"

usage() { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; }
die() { echo "golden-scaled: $*" >&2; exit 2; }

update=0
replay=""
out=$ROOT/build/golden-failures/scaled
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update=1 ;;
    --replay) [ $# -ge 2 ] || die "--replay needs a path"; replay=$2; shift ;;
    --out) [ $# -ge 2 ] || die "--out needs a directory"; out=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) die "unknown argument '$1'" ;;
  esac
  shift
done

. "$ROOT/tools/replay_tool.sh"
[ -n "$replay" ] || replay=$(built_replay_tool "$ROOT")
[ -x "$replay" ] || die "no replay tool at $replay"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
actual=$work/pictures
: > "$actual"
for script in "$VIEWS"/*.txt; do
  name=$(basename "$script" .txt)
  for n in $SCALES; do
    "$replay" --script "$script" --render-scale "$n" --png "$work/$name.x$n.png"
    (cd "$work" && sha256sum "$name.x$n.png") >> "$actual"
  done
done

if [ "$update" = 1 ]; then
  cp "$actual" "$EXPECTED"
  echo "golden-scaled: recorded $(wc -l < "$EXPECTED") pictures in $EXPECTED"
  exit 0
fi
[ -f "$EXPECTED" ] || die "no $EXPECTED: run with --update first"
if ! diff -u "$EXPECTED" "$actual" > "$work/diff"; then
  mkdir -p "$out"
  cp "$work"/*.png "$out"/
  cat "$work/diff" >&2
  echo "golden-scaled: pictures differ; this run's pictures are in $out" >&2
  exit 1
fi
echo "golden-scaled: $(wc -l < "$EXPECTED") pictures as recorded"
