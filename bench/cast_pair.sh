#!/usr/bin/env bash
# Two builds' frame-loop casters timed side by side in one process (bench/cast_pair.cpp): build
# A's caster object, its CastView renamed CastViewA, is linked beside build B's libraries, and
# each round draws the same paths with both in turn, pinned to one core. Finer than
# bench/compare.sh on a busy machine (whole programs in turns, seconds apart), but only for
# builds whose caster has the same interface and game state as B's.
#   bench/cast_pair.sh [--rounds N] [--core C] [--modes DIGITS] BUILD_A BUILD_B
# Defaults: 21 rounds, the last core, every mode. Build A: bench/build_at.sh REV DIR.
set -euo pipefail
export LC_ALL=C
usage() { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; }
rounds=21
core=$(($(nproc) - 1))
modes=
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) [ $# -ge 2 ] || { usage >&2; exit 2; }; rounds=$2; shift 2 ;;
    --core) [ $# -ge 2 ] || { usage >&2; exit 2; }; core=$2; shift 2 ;;
    --modes) [ $# -ge 2 ] || { usage >&2; exit 2; }; modes=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "cast_pair: unknown option '$1'" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }
case "$rounds" in '' | *[!0-9]* | 0) echo "cast_pair: --rounds must be a whole number from 1" >&2; exit 2 ;; esac
case "$modes" in *[!0-9]*) echo "cast_pair: --modes takes digits, such as 1257" >&2; exit 2 ;; esac
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
object=$a/src/CMakeFiles/voxflight_render.dir/render/cast_view.cpp.o
[ -f "$object" ] || { echo "cast_pair: $object not built" >&2; exit 1; }
cmake --build "$b" --target voxflight_bench voxflight_cast_pair_driver >/dev/null
link=$b/bench/CMakeFiles/voxflight_bench.dir/link.txt
[ -f "$link" ] || { echo "cast_pair: $link not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
entry=_ZN9voxflight8CastViewERKNS_11ViewProfileERNS_9GameStateERKNS_12LookupTablesERNS_5WorldEPh
renamed=_ZN9voxflight9CastViewAERKNS_11ViewProfileERNS_9GameStateERKNS_12LookupTablesERNS_5WorldEPh
objcopy --redefine-sym "$entry=$renamed" "$object" "$work/a.o"
# A's other entries (such as the one the tests use) stay A's own, so they do not meet B's.
objcopy --keep-global-symbol="$renamed" "$work/a.o"
# The benchmark program's own link line, with the driver and A's caster in place of its objects.
read -r -a words <"$link"
command=()
for word in "${words[@]}"; do
  case "$word" in
    CMakeFiles/voxflight_bench.dir/*.o | */libbenchmark_main.a) ;;
    voxflight_bench) command+=("$work/cast_pair" libvoxflight_cast_pair_driver.a "$work/a.o") ;;
    *) command+=("$word") ;;
  esac
done
(cd "$b/bench" && "${command[@]}") || { echo "cast_pair: A's caster does not link with B's libraries" >&2; exit 1; }
echo "A = $a, B = $b, core $core"
taskset -c "$core" "$work/cast_pair" --rounds "$rounds" ${modes:+--modes "$modes"}
