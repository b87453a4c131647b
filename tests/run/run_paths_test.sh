#!/usr/bin/env bash
# ./run called from outside the clone: the paths it is given are the caller's, as they would be
# for the program it runs. `./run replay` with a relative script, picture, state log and dump
# folder, and with an absolute script and a relative picture, writes what the replay tool itself
# writes for the same flight, where the caller said, and nothing inside the clone.
#   run_paths_test.sh RUN REPLAY    (RUN: the clone's ./run; REPLAY: the tool it builds)
set -euo pipefail
run=$(realpath "$1")
replay=$(realpath "$2")
clone=$(dirname "$run")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/caller/flights" "$work/caller/out" "$work/expected"
printf '# seed 4242\n20 320 100 - none\n1 320 100 - y\n3 320 100 - none\n' >"$work/caller/flights/flight.txt"
(cd "$work" && "$replay" --script caller/flights/flight.txt --png expected/picture.png \
   --state expected/state.log --dump expected/frames)

cd "$work/caller"
# The clone's script by a relative path, as ../voxflight/run would be typed.
relative_run=$(realpath --relative-to=. "$run")
case "$relative_run" in /*) fail "no relative path from $PWD to $run" ;; esac
names=(picture.png state.log)
for name in "${names[@]}"; do
  [ ! -e "$clone/out/$name" ] || fail "$clone/out/$name is there before the test"
done

"$relative_run" replay --script flights/flight.txt --png out/picture.png --state out/state.log --dump out/frames ||
  fail "./run replay with relative paths failed (status $?)"
for name in "${names[@]}"; do
  [ -f "out/$name" ] || fail "./run replay did not write out/$name in $PWD"
  cmp -s "out/$name" "$work/expected/$name" || fail "out/$name differs from the replay tool's own"
  [ ! -e "$clone/out/$name" ] || { rm -f "$clone/out/$name"; fail "./run replay wrote $clone/out/$name"; }
done
diff -r out/frames "$work/expected/frames" >/dev/null || fail "out/frames differs from the replay tool's own dump"

rm -f out/picture.png
"$relative_run" replay --script "$work/caller/flights/flight.txt" --png out/picture.png ||
  fail "./run replay with an absolute script failed (status $?)"
cmp -s out/picture.png "$work/expected/picture.png" || fail "with an absolute script: out/picture.png is not the flight's picture"
[ ! -e "$clone/out/picture.png" ] || { rm -f "$clone/out/picture.png"; fail "./run replay wrote $clone/out/picture.png"; }
echo "PASS: ./run replay from $PWD wrote its picture, state log and dump where it was told"
