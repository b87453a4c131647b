#!/usr/bin/env bash
# Builds commit REV of this repository in DIR/build (Release) with this tree's benchmark programs
# (bench/*_bench.cpp, the caster's paths and pair driver, bench/CMakeLists.txt) in place of its
# own, so that two builds of the caster run the same benchmarks (bench/compare.sh,
# bench/cast_pair.sh). The commit keeps its own support files, which follow its headers.
#   bench/build_at.sh REV DIR
set -euo pipefail
# The help is the comment at the top of this file.
[ $# -eq 2 ] || { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$root" rev-parse --verify "$1^{commit}")
dir=$2
[ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] || { echo "build_at: $dir is not empty" >&2; exit 1; }
mkdir -p "$dir"
git -C "$root" archive "$rev" | tar -x -C "$dir"
cp "$root"/bench/*_bench.cpp "$root"/bench/cast_paths.{h,cpp} "$root/bench/cast_pair.cpp" "$root/bench/run_count.cpp" \
  "$root/bench/CMakeLists.txt" \
  "$dir/bench/"
cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir/build" -j "${JOBS:-4}" --target voxflight_bench voxflight-replay >/dev/null
echo "$dir/build: commit $rev with the benchmarks of $root/bench"
