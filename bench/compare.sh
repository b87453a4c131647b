#!/usr/bin/env bash
# Two builds timed in turns on one core, so that what else the machine runs falls on both alike.
# Each round runs A's voxflight_bench, then B's (3 repetitions each): the ray-caster on moving
# paths (BM_CastPath, every frame a new view), on the repeated frame (BM_CastView) and the clock
# (BM_Clock); with --timedemo each round then also plays every flight in bench/flights with A's
# and B's voxflight-replay --timedemo. Every figure is the median over the rounds, printed for
# both builds with B / A.
#   bench/compare.sh [--rounds N] [--core C] [--filter REGEX] [--timedemo] BUILD_A BUILD_B
# Defaults: 7 rounds, the last core, filter 'BM_CastPath|BM_CastView/|BM_Clock'.
# Both builds need this tree's benchmarks: bench/build_at.sh REV DIR builds commit REV with them.
# Example: bench/build_at.sh main /tmp/old && bench/compare.sh --timedemo /tmp/old/build build
set -euo pipefail
export LC_ALL=C
# The help is the comment at the top of this file.
usage() { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; }
rounds=7
core=$(($(nproc) - 1))
filter='BM_CastPath|BM_CastView/|BM_Clock'
timedemo=false
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) [ $# -ge 2 ] || { usage >&2; exit 2; }; rounds=$2; shift 2 ;;
    --core) [ $# -ge 2 ] || { usage >&2; exit 2; }; core=$2; shift 2 ;;
    --filter) [ $# -ge 2 ] || { usage >&2; exit 2; }; filter=$2; shift 2 ;;
    --timedemo) timedemo=true; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "compare: unknown option '$1'" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }
case "$rounds" in '' | *[!0-9]* | 0) echo "compare: --rounds must be a whole number from 1" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
builds=("$1" "$2")
. "$here/../tools/replay_tool.sh"
replays=()
for build in "${builds[@]}"; do
  bin=$build/bench/voxflight_bench
  [ -x "$bin" ] || { echo "compare: $bin not built (cmake --build DIR --target voxflight_bench)" >&2; exit 1; }
  replays+=("$(replay_tool_in "$build")")
  if $timedemo && [ -z "${replays[-1]}" ]; then
    echo "compare: no voxflight-replay built in $build" >&2; exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  for side in 0 1; do
    taskset -c "$core" "${builds[$side]}/bench/voxflight_bench" --benchmark_filter="$filter" \
      --benchmark_repetitions=3 --benchmark_min_time=0.1 --benchmark_out="$work/$side-$round.json" \
      --benchmark_out_format=json >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  done
  if $timedemo; then
    for flight in "$here"/flights/*.txt; do
      for side in 0 1; do
        taskset -c "$core" "${replays[$side]}" --timedemo "$flight" |
          sed -n "s/^median frame: *\([0-9.]*\).*/$(basename "$flight" .txt) \1/p" >>"$work/timedemo-$side"
      done
    done
  fi
done
"$here/summarize.py" --compare "$work"/0-*.json -- "$work"/1-*.json
if $timedemo; then
  echo "== timedemo, median frame in ms (median over $rounds rounds): A, B, B / A"
  # The median of each flight's figures, one flight a line: "flight median".
  med() { sort -k1,1 -k2,2g "$1" | awk '{ v[$1] = v[$1] " " $2; n[$1]++ }
    END { for (f in v) { split(substr(v[f], 2), a, " "); k = n[f];
      print f, (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 } }' | sort; }
  join <(med "$work/timedemo-0") <(med "$work/timedemo-1") |
    awk '{ printf "  %-8s %8.4f %8.4f   %5.3f\n", $1, $2, $3, $3 / $2 }'
fi
