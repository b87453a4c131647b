#!/usr/bin/env bash
# Timedemo table: every flight in bench/flights played as fast as it goes by voxflight-replay
# --timedemo, RUNS times each, and the median of each figure over the runs printed as a table.
#   bench/timedemo.sh [--replay BINARY] [--runs N] [--pin CPU] [FLIGHT...]
# Without --replay the tool is built in build/ (Release). --pin runs it on one CPU (taskset).
set -euo pipefail
export LC_ALL=C
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# The help is the comment at the top of this file.
usage() { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; }
die() { echo "timedemo: $*" >&2; exit 2; }

replay=""
runs=5
pin=""
flights=()
while [ $# -gt 0 ]; do
  case "$1" in
    --replay) [ $# -ge 2 ] || die "--replay needs a path"; replay=$2; shift ;;
    --runs) [ $# -ge 2 ] || die "--runs needs a number"; runs=$2; shift ;;
    --pin) [ $# -ge 2 ] || die "--pin needs a CPU number"; pin=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) die "unknown option '$1'" ;;
    *) flights+=("$1") ;;
  esac
  shift
done
case "$runs" in '' | *[!0-9]* | 0) die "--runs must be a whole number from 1, not '$runs'" ;; esac
if [ -z "$replay" ]; then
  . "$ROOT/tools/replay_tool.sh"
  replay=$(built_replay_tool "$ROOT")
fi
[ -x "$replay" ] || die "no replay tool at $replay"
[ ${#flights[@]} -gt 0 ] || flights=("$ROOT"/bench/flights/*.txt)
runner=()
if [ -n "$pin" ]; then
  command -v taskset >/dev/null || die "--pin needs taskset (util-linux)"
  runner=(taskset -c "$pin")
fi

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-10s %7s %10s %12s %11s %11s\n' flight frames seconds "frames/s" "median ms" "p99 ms"
for flight in "${flights[@]}"; do
  [ -f "$flight" ] || die "no flight $flight"
  out=$(mktemp)
  for _ in $(seq "$runs"); do
    "${runner[@]}" "$replay" --timedemo "$flight" >>"$out" || { rm -f "$out"; die "the replay tool failed on $flight"; }
  done
  field() { sed -n "s/^$1: *\([0-9.]*\).*/\1/p" "$out" | median; }
  printf '%-10s %7s %10.4f %12.1f %11.4f %11.4f\n' "$(basename "$flight" .txt)" "$(field frames)" \
    "$(field seconds)" "$(field 'frames per second')" "$(field 'median frame')" "$(field '99th percentile')"
  rm -f "$out"
done
