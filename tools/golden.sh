#!/usr/bin/env bash
# Golden replays: each seeded flight tests/golden/NAME.txt runs through the replay tool, and the
# SHA-256 of every frame it dumps, of the palette and of the state log must equal NAME.expected.
#   tools/golden.sh [--replay BINARY] [NAME...]           check (every script when no NAME)
#   tools/golden.sh --update [--replay BINARY] [NAME...]  write the .expected files anew
# A script names its seed on a line "# seed N", and a line "# no-mouse" runs it without a mouse.
# Without --replay the tool is built in build/.
set -euo pipefail
export LC_ALL=C
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GOLDEN=$ROOT/tests/golden

usage() { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; }
die() { echo "golden: $*" >&2; exit 2; }

update=0
replay=""
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update=1 ;;
    --replay) [ $# -ge 2 ] || die "--replay needs a path"; replay=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) die "unknown option '$1'" ;;
    *) names+=("$1") ;;
  esac
  shift
done

if [ -z "$replay" ]; then
  . "$ROOT/tools/replay_tool.sh"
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

failed=0
for name in "${names[@]}"; do
  script=$GOLDEN/$name.txt
  expected=$GOLDEN/$name.expected
  [ -f "$script" ] || die "no script $script"
  seed=$(sed -n 's/^# seed \([0-9][0-9]*\)$/\1/p' "$script" | head -n 1)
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
    first=$(sed -n 's/^+[0-9a-f]*  //p' "$work/$name.diff" | head -n 1)
    echo "golden $name: $count hashes differ, the first for $first (frame 00000 is the picture after start-up)" >&2
    head -n 12 "$work/$name.diff" >&2
    echo "golden $name: if the change is intended, regenerate with tools/golden.sh --update" >&2
    failed=1
  else
    echo "golden $name: $(grep -c '[0-9]\.raw$' "$expected") frames, palette and state log as expected"
  fi
done
exit $failed
