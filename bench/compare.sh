#!/usr/bin/env bash
# Two builds' ray-caster timed in turns on one core, so that what else the machine runs falls on
# both alike: ROUNDS rounds, each running A's then B's voxflight_bench with 3 repetitions, then
# bench/summarize.py over each side's reports (every figure the median over the rounds).
#   bench/compare.sh [--rounds N] [--core C] [--filter REGEX] BUILD_A BUILD_B
# Defaults: 7 rounds, the last core, filter BM_CastView/ (the fast caster, every profile and
# viewpoint).
# Example: bench/compare.sh /tmp/before/build build
set -euo pipefail
rounds=7
core=$(($(nproc) - 1))
filter=BM_CastView/
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "compare: unknown option '$1'" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bins=("$1/bench/voxflight_bench" "$2/bench/voxflight_bench")
for bin in "${bins[@]}"; do
  [ -x "$bin" ] || { echo "compare: $bin not built (cmake --build DIR --target voxflight_bench)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  for side in 0 1; do
    taskset -c "$core" "${bins[$side]}" --benchmark_filter="$filter" --benchmark_repetitions=3 \
      --benchmark_min_time=0.1 --benchmark_out="$work/$side-$round.json" --benchmark_out_format=json \
      >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  done
done
for side in 0 1; do
  echo "== ${bins[$side]} ($rounds rounds)"
  "$here/summarize.py" "$work/$side"-*.json
done
