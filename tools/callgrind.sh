#!/usr/bin/env bash
# Instructions per ray sample of the ray-caster, per view mode and over a whole seeded flight:
# the flight binary runs under callgrind with instrumentation on around CastView alone, and its
# own count of the samples the rays take is set against the instructions of each mode. The same
# instructions per ray and per pixel of the grid the mode paints (its rays times its rows) show
# how much of a mode's cost follows its samples and how much its rays and pixels.
#   tools/callgrind.sh [--build DIR] [--reference] [SCRIPT]
# SCRIPT defaults to tests/golden/tour.txt (every view mode); its "# seed N" line gives the seed.
# DIR defaults to build/ (as ./run callgrind builds it). --reference counts the plain
# step-by-step caster instead, for comparison.
set -euo pipefail
export LC_ALL=C
ROOT=$(cd "$(dirname "$0")/.." && pwd)
build=$ROOT/build
script=$ROOT/tests/golden/tour.txt
caster=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) [ $# -ge 2 ] || { echo "callgrind: --build needs a directory" >&2; exit 2; }; build=$2; shift ;;
    --reference) caster=(--reference) ;;
    -h|--help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "callgrind: unknown option '$1'" >&2; exit 2 ;;
    *) script=$1 ;;
  esac
  shift
done
command -v valgrind >/dev/null || { echo "callgrind: valgrind not found (apt-get install valgrind)" >&2; exit 1; }
[ -f "$script" ] || { echo "callgrind: no script $script" >&2; exit 2; }
seed=$(sed -n '/^# seed \([0-9][0-9]*\)$/{s//\1/p;q}' "$script")
[ -n "$seed" ] || { echo "callgrind: $script has no '# seed N' line" >&2; exit 2; }
cmake --build "$build" --target voxflight_callgrind_flight >/dev/null
flight=$build/bench/voxflight_callgrind_flight
[ -x "$flight" ] || { echo "callgrind: $flight was not built (is valgrind/callgrind.h installed?)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" \
  "$flight" "${caster[@]}" --seed "$seed" "$script" >"$work/samples" 2>"$work/valgrind.log" ||
  { cat "$work/valgrind.log" >&2; echo "callgrind: the flight failed" >&2; exit 1; }

# One dump per stretch of frames in one mode: "Trigger: Client Request: mode-N", then "totals: IR".
for dump in "$work"/out.*; do
  awk '/^desc: Trigger: Client Request: / { label = $NF } /^totals: / { ir = $2 } END { if (label != "") print label, ir }' "$dump"
done >"$work/instructions"

name=CastView
[ ${#caster[@]} -gt 0 ] && name=CastViewReference
echo "$name instructions per sample, ${script#$ROOT/} with seed $seed (modes 2 and 6 share a profile)"
awk '
  FNR == NR { ir[$1] += $2; next }
  { frames[$1] = $3; samples[$1] = $5; rays[$1] = $7; pixels[$1] = $9; order[++n] = $1 }
  END {
    printf "%-8s %7s %12s %14s %12s %10s %10s\n", "mode", "frames", "samples", "instructions", "per sample",
      "per ray", "per pixel"
    for (i = 1; i <= n; ++i) {
      m = order[i]
      printf "%-8s %7d %12d %14d %12.2f %10.1f %10.2f\n", m, frames[m], samples[m], ir[m], ir[m] / samples[m],
        ir[m] / rays[m], ir[m] / pixels[m]
      f += frames[m]; s += samples[m]; t += ir[m]; r += rays[m]; p += pixels[m]
    }
    printf "%-8s %7d %12d %14d %12.2f %10.1f %10.2f\n", "flight", f, s, t, t / s, t / r, t / p
  }' "$work/instructions" "$work/samples"
