#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, AddressSanitizer, UBSan, bounds-checked
# standard containers) into build-fuzz and runs each for its share of SECONDS (default 60):
# three quarters for the game, a quarter for the script parser. Any crash, sanitizer report or
# broken rule fails the run and leaves the input in build-fuzz/artifacts/.
#   tools/fuzz.sh [SECONDS]     e.g. tools/fuzz.sh 3600 for an hour-long run
# New inputs found are kept in build-fuzz/corpus/ and reused by the next run; the seed corpus
# in tools/fuzz/corpus/ is only read.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-fuzz
SECONDS_TOTAL=${1:-60}
case "$SECONDS_TOTAL" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$SECONDS_TOTAL'" >&2; exit 2 ;;
esac
[ "$SECONDS_TOTAL" -ge 2 ] || { echo "fuzz.sh: SECONDS must be at least 2" >&2; exit 2; }
JOBS=$(nproc 2>/dev/null || echo 2)

# A build directory made by another compiler cannot be switched to clang in place.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD"
fi
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$ROOT/tools/fuzz/coverage_ignore.txt -D_GLIBCXX_ASSERTIONS -g" \
  -DVOXFLIGHT_FUZZ=ON -DVOXFLIGHT_SANITIZE=ON \
  -DVOXFLIGHT_TESTS=OFF -DVOXFLIGHT_BENCH=OFF -DVOXFLIGHT_WINDOW=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target voxflight_game_fuzz voxflight_script_fuzz

GAME_SECONDS=$((SECONDS_TOTAL * 3 / 4))
SCRIPT_SECONDS=$((SECONDS_TOTAL - GAME_SECONDS))
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

summary=()
run() {  # run NAME SECONDS MAX_LEN [extra libFuzzer flags...]
  local name=$1 secs=$2 max_len=$3; shift 3
  local corpus=$BUILD/corpus/$name log=$BUILD/$name-fuzz.log
  mkdir -p "$corpus" "$BUILD/artifacts"
  echo "fuzz: $name for $secs s" >&2
  if ! "$BUILD/tools/fuzz/voxflight_${name}_fuzz" "$corpus" "$ROOT/tools/fuzz/corpus/$name" \
      -max_total_time="$secs" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD/artifacts/$name-" "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $name FAILED; the input is in $BUILD/artifacts/ (full log: $log)" >&2
    exit 1
  fi
  local execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary+=("$name: $execs executions in $secs s ($rate per second); working corpus now $(ls "$corpus" | wc -l) inputs")
}

run game "$GAME_SECONDS" 4096
run script "$SCRIPT_SECONDS" 8192 -dict="$ROOT/tools/fuzz/script.dict"
printf 'fuzz: %s\n' "${summary[@]}"
