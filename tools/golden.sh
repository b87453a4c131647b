#!/usr/bin/env bash
# Golden replays: each seeded flight tests/golden/NAME.txt runs through the replay tool, and the
# SHA-256 of every frame it dumps, of the palette and of the state log must equal NAME.expected.
#   tools/golden.sh [--replay BINARY] [NAME...]           check (every script when no NAME)
#   tools/golden.sh --update [--replay BINARY] [NAME...]  write the .expected files anew
#   --out DIR  where a mismatch leaves its pictures (default build/golden-failures)
# A script names its seed on a line "# seed N", and a line "# no-mouse" runs it without a mouse.
# Without --replay the tool is built in build/.
set -euo pipefail
export LC_ALL=C
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GOLDEN=$ROOT/tests/golden

usage() { awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; }
die() { echo "golden: $*" >&2; exit 2; }

update=0
replay=""
out=$ROOT/build/golden-failures
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update=1 ;;
    --replay) [ $# -ge 2 ] || die "--replay needs a path"; replay=$2; shift ;;
    --out) [ $# -ge 2 ] || die "--out needs a directory"; out=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) die "unknown option '$1'" ;;
    *) names+=("$1") ;;
  esac
  shift
done

. "$ROOT/tools/replay_tool.sh"
if [ -z "$replay" ]; then
  replay=$(built_replay_tool "$ROOT")
fi
[ -x "$replay" ] || die "no replay tool at $replay"
command -v sha256sum >/dev/null || die "sha256sum not found (coreutils)"

if [ ${#names[@]} -eq 0 ]; then
  for f in "$GOLDEN"/*.txt; do names+=("$(basename "$f" .txt)"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hashes of one run, one line per file, in a fixed order: frames, palette, state log.
hashes() {  # hashes NAME SEED SCRIPT
  local dir=$work/$1
  local mouse=()
  grep -qx '# no-mouse' "$3" && mouse=(--no-mouse)
  mkdir -p "$dir"
  "$replay" --seed "$2" "${mouse[@]}" --script "$3" --dump "$dir/dump" --state "$dir/state.jsonl" ||
    { echo "golden $1: the replay tool failed" >&2; return 1; }
  (cd "$dir/dump" && sha256sum -- *.raw)
  (cd "$dir" && sha256sum -- state.jsonl)
}

# The first COUNT passes of a script, its header lines kept: run through the tool, the picture
# it leaves is frame COUNT of the whole run.
first_passes() {  # first_passes SCRIPT COUNT
  awk -v want="$2" '
    /^# (seed [0-9]+|no-mouse)$/ { print; next }
    { line = $0; sub(/#.*/, "", line); if (line ~ /^[ \t]*$/) next
      split(line, f, " "); n = f[1] + 0; if (done + n > want) n = want - done
      if (n > 0) { f[1] = n; print f[1], f[2], f[3], f[4], f[5]; done += n } }' "$1"
}

# A replay tool built from the commit that last wrote NAME.expected, whose frames those hashes
# are; built once per commit under $out/reference/. Prints its path, or nothing.
reference_tool() {  # reference_tool EXPECTED
  command -v git >/dev/null && git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1 || return 0
  local commit
  commit=$(git -C "$ROOT" log -1 --format=%H -- "$1" 2>/dev/null) || return 0
  [ -n "$commit" ] || return 0
  local src=$out/reference/$commit
  if [ -z "$(replay_tool_in "$src/build")" ]; then
    rm -rf "$src" && mkdir -p "$src/tree"
    git -C "$ROOT" archive "$commit" | tar -x -C "$src/tree" || return 0
    cmake -S "$src/tree" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DVOXFLIGHT_TESTS=OFF -DVOXFLIGHT_BENCH=OFF \
      -DVOXFLIGHT_WINDOW=OFF >/dev/null 2>&1 &&
      cmake --build "$src/build" --target voxflight-replay -j 4 >/dev/null 2>&1 || return 0
  fi
  local tool
  tool=$(replay_tool_in "$src/build")
  [ -n "$tool" ] || return 0
  echo "$tool" "$commit"
}

# After a mismatch: the expected and actual pictures of the first frame that differs (the last
# frame when only the palette or the state log does) and a picture of their difference, as PNG.
mismatch_pictures() {  # mismatch_pictures NAME SEED SCRIPT EXPECTED FIRST_FILE
  local name=$1 seed=$2 script=$3 expected=$4 first=$5
  local frame
  case "$first" in
    [0-9]*.raw) frame=$((10#${first%.raw})) ;;
    *) frame=$(($(grep -c '[0-9]\.raw$' "$expected") - 1)) ;;
  esac
  local dir=$out/$name
  rm -rf "$dir" && mkdir -p "$dir"
  local mouse=()
  grep -qx '# no-mouse' "$script" && mouse=(--no-mouse)
  first_passes "$script" "$frame" >"$dir/first-passes.txt"
  local tag
  tag=$(printf '%05d' "$frame")
  local actual_png=$dir/$tag-actual.png expected_png=$dir/$tag-expected.png diff_png=$dir/$tag-difference.png
  "$replay" --seed "$seed" "${mouse[@]}" --script "$dir/first-passes.txt" --png "$actual_png" >/dev/null 2>&1 ||
    { echo "golden $name: could not draw the actual picture" >&2; return 0; }
  echo "golden $name: actual picture of frame $frame: $actual_png" >&2
  local ref commit
  read -r ref commit < <(reference_tool "$expected"; echo) || true
  if [ -z "${ref:-}" ]; then
    echo "golden $name: no expected picture (no commit wrote ${expected#$ROOT/}, or it does not build)" >&2
    return 0
  fi
  "$ref" --seed "$seed" "${mouse[@]}" --script "$dir/first-passes.txt" --png "$expected_png" >/dev/null 2>&1 ||
    { echo "golden $name: the reference tool of $commit could not draw the expected picture" >&2; return 0; }
  # The reference counts only if it reproduces the recorded hashes.
  local check=$dir/reference-run
  mkdir -p "$check"
  if "$ref" --seed "$seed" "${mouse[@]}" --script "$script" --dump "$check/dump" --state "$check/state.jsonl" \
      >/dev/null 2>&1 &&
      diff -q <(grep -v '^#' "$expected") \
        <( (cd "$check/dump" && sha256sum -- *.raw) && (cd "$check" && sha256sum -- state.jsonl) ) >/dev/null; then
    echo "golden $name: expected picture of frame $frame (drawn at ${commit:0:12}): $expected_png" >&2
  else
    echo "golden $name: picture of frame $frame drawn at ${commit:0:12}, which does not reproduce the recorded hashes: $expected_png" >&2
  fi
  rm -rf "$check"
  if command -v compare >/dev/null; then
    compare "$expected_png" "$actual_png" -compose src -highlight-color red -lowlight-color '#202020' \
      "$diff_png" >/dev/null 2>&1 || true
    [ -f "$diff_png" ] && echo "golden $name: difference (red where the pixels differ): $diff_png" >&2
  fi
}

failed=0
for name in "${names[@]}"; do
  script=$GOLDEN/$name.txt
  expected=$GOLDEN/$name.expected
  [ -f "$script" ] || die "no script $script"
  seed=$(sed -n '/^# seed \([0-9][0-9]*\)$/{s//\1/p;q}' "$script")
  [ -n "$seed" ] || die "$script has no '# seed N' line"
  actual=$work/$name.actual
  {
    echo "# $name.txt with seed $seed: SHA-256 of every frame, the palette and the state log."
    echo "# Regenerate with: tools/golden.sh --update $name"
    hashes "$name" "$seed" "$script"
  } >"$actual"
  if [ $update -eq 1 ]; then
    cp "$actual" "$expected"
    echo "golden $name: wrote $(grep -c '[0-9]\.raw$' "$expected") frame hashes to ${expected#$ROOT/}"
  elif [ ! -f "$expected" ]; then
    echo "golden $name: no ${expected#$ROOT/}; create it with tools/golden.sh --update $name" >&2
    failed=1
  elif ! diff -u "$expected" "$actual" >"$work/$name.diff"; then
    count=$(grep -c '^+[0-9a-f]' "$work/$name.diff" || true)
    # sed stops at the first line itself: a head that closed the pipe early would end the script.
    first=$(sed -n '/^+[0-9a-f]*  /{s///p;q}' "$work/$name.diff")
    echo "golden $name: $count hashes differ, the first for $first (frame 00000 is the picture after start-up)" >&2
    head -n 12 "$work/$name.diff" >&2
    mismatch_pictures "$name" "$seed" "$script" "$expected" "$first"
    echo "golden $name: if the change is intended, regenerate with tools/golden.sh --update" >&2
    failed=1
  else
    echo "golden $name: $(grep -c '[0-9]\.raw$' "$expected") frames, palette and state log as expected"
  fi
done
exit $failed
