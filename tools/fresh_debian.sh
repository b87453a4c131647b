#!/usr/bin/env bash
# The README's commands on a fresh, minimal Debian, and the package on a machine that never had
# the build packages. Run as root:
#   tools/fresh_debian.sh [RELEASE] [--log FILE] [--keep]
#   RELEASE    bookworm (default) or trixie
#   --log      where the whole log goes (default build/fresh-RELEASE.log)
#   --keep     keep the two roots (under /var/tmp) for a look afterwards
#
# Stages, each timed:
#   bare      a `debootstrap --variant=minbase` root from the mirror the host's apt uses, cached
#             as a tarball in $XDG_CACHE_HOME/voxflight (default ~/.cache/voxflight)
#   clone     a copy of the bare root with the host's apt sources for RELEASE; the commit under
#             test (HEAD of this checkout, committed work only) cloned into /root/voxflight
#   test      `./run test` there, exactly as the README says, as root
#   play      `./run play` under Xvfb: a visible window, Escape, exit status 0
#   package   `./run package`, the .deb
#   install   a second copy of the bare root: `apt-get install ./voxflight_*.deb`, then
#             voxflight-replay writes a picture and `voxflight --version` runs, before any other
#             package is there
#   start     xvfb and xdotool added to that root as test tools only, `voxflight` started from
#             PATH by an ordinary user's login shell, a visible window, Escape, exit status 0
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
args=("$@")
release=bookworm
log=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    bookworm|trixie) release=$1 ;;
    --log) log=$2; shift ;;
    --keep) keep=1 ;;
    -h|--help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "fresh_debian.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian.sh: run me as root (debootstrap, chroot, mounts)" >&2; exit 2; }
for tool in debootstrap chroot git tar mount umount unshare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "fresh_debian.sh: $tool not found (apt-get install debootstrap git)" >&2; exit 2; }
done

# Every mount lives in a mount namespace of this script's own, so that nothing stays mounted
# on the host even if the script is killed; the exit trap unmounts in order anyway, before any
# root is removed.
if [ -z "${VOXFLIGHT_FRESH_NS:-}" ]; then
  VOXFLIGHT_FRESH_NS=1 exec unshare --mount --propagation private "$0" "${args[@]}"
fi

[ -n "$log" ] || log=$ROOT/build/fresh-$release.log
mkdir -p "$(dirname "$log")"
log=$(cd "$(dirname "$log")" && pwd)/$(basename "$log")
: >"$log"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/voxflight
mkdir -p "$cache"
arch=$(dpkg --print-architecture)
work=$(mktemp -d /var/tmp/voxflight-fresh-$release.XXXXXX)
build_root=$work/build-root
clean_root=$work/clean-root
started=$(date +%s)
stage_name=""
stage_began=0

say() { echo "fresh_debian: $*" | tee -a "$log" >&2; }

# ---- the host's apt sources ---------------------------------------------------------------
# One line "URI SUITE COMPONENTS..." per enabled deb source, from sources.list, *.list and
# deb822 *.sources.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      { sub(/#.*/, "") }
      $1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        line = $i " " $(i + 1)
        for (j = i + 2; j <= NF; j++) line = line " " $j
        print line
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   u, s, nu, ns, us, ss) {
        if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false|0)$/) {
          nu = split(uris, us, " "); ns = split(suites, ss, " ")
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print us[u] " " ss[s] " " comps
        }
        types = uris = suites = comps = ""; enabled = "yes"
      }
      BEGIN { enabled = "yes" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[A-Za-z-]+:/ {
        key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, ""); value = $0
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "components") comps = value
        else if (key == "enabled") enabled = tolower(value)
        last = key; next
      }
      /^[ \t]/ { sub(/^[ \t]+/, ""); if (last == "uris") uris = uris " " $0; else if (last == "suites") suites = suites " " $0; else if (last == "components") comps = comps " " $0 }
      END { flush() }' "$f"
  done
}

host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$host_release" ] || { say "cannot tell the host's Debian release (/etc/os-release)"; exit 2; }
# The host's Debian entries (RELEASE, RELEASE-updates, RELEASE-security), moved to the release
# under test.
sources_for() {
  host_sources | awk -v h="$host_release" -v r="$1" '
    $2 == h || $2 == h "-updates" || $2 == h "-security" {
      suite = $2; sub("^" h, r, suite); $2 = suite; print "deb " $0 }' | sed 's/  */ /g' | sort -u
}
mirror=$(host_sources | awk -v h="$host_release" '$2 == h { print $1; exit }')
[ -n "$mirror" ] || { say "no deb source for '$host_release' in the host's apt sources"; exit 2; }

# ---- mounts and clean-up ------------------------------------------------------------------
mounted=()
mount_root() {  # mount_root ROOT: what programs in the root expect of a running system
  local r=$1
  # The root is a mount point of its own, as / is on a real system; otherwise `unshare -m`
  # inside it cannot make its mounts private (the suite's tests of read-only folders do that).
  mount --bind "$r" "$r"; mounted+=("$r")
  mount -t proc proc "$r/proc"; mounted+=("$r/proc")
  mount -t sysfs sysfs "$r/sys"; mounted+=("$r/sys")
  mount --bind /dev "$r/dev"; mounted+=("$r/dev")
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$r/dev/pts"; mounted+=("$r/dev/pts")
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"; mounted+=("$r/dev/shm")
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"; mounted+=("$r/tmp")
}
stop_processes_in() {  # every process whose root is inside ROOT (only this script starts them)
  local r=$1 p pids=()
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$r" ] && pids+=("${p#/proc/}")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  sleep 1
  kill -KILL "${pids[@]}" 2>/dev/null || true
}
cleanup() {
  local status=$? i
  set +e
  for r in "$build_root" "$clean_root"; do [ -d "$r" ] && stop_processes_in "$r"; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done
  if grep -q " $work/" /proc/mounts; then
    echo "fresh_debian: something is still mounted under $work; not removing it" >&2
  elif [ "$keep" = 1 ]; then
    echo "fresh_debian: roots kept in $work" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  if [ "$status" -ne 0 ]; then
    [ -n "$stage_name" ] && echo "fresh_debian: stage $stage_name FAILED after $(( $(date +%s) - stage_began )) s" >&2
    echo "fresh_debian: FAILED ($release, $(( $(date +%s) - started )) s); the last lines of $log:" >&2
    tail -n 60 "$log" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- helpers --------------------------------------------------------------------------------
begin() { stage_name=$1; stage_began=$(date +%s); say "stage $1: $2"; }
end() { say "stage $stage_name: ok in $(( $(date +%s) - stage_began )) s"; stage_name=""; }

# inside ROOT [VAR=VALUE...] COMMAND...: a command inside ROOT with a clean environment, no stdin,
# output to the log.
inside() {
  local r=$1; shift
  chroot "$r" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null >>"$log" 2>&1
}

new_root() {  # new_root DIR: the cached bare root, unpacked, with the host's sources for RELEASE
  local r=$1
  mkdir -p "$r"
  tar -C "$r" -xzf "$tarball"
  sources_for "$release" >"$r/etc/apt/sources.list"
  rm -f "$r"/etc/apt/sources.list.d/*
  cp -L /etc/resolv.conf "$r/etc/resolv.conf"
  # The certificate authorities the host's network needs, where Debian keeps the ones added
  # locally: once ca-certificates is installed in the root, it trusts them as the host does.
  if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$r/usr/local/share/ca-certificates"
    cp -a /usr/local/share/ca-certificates/. "$r/usr/local/share/ca-certificates/"
  fi
  # No daemons start in a root that has no init (what Debian's chroot builders do as well).
  printf '#!/bin/sh\nexit 101\n' >"$r/usr/sbin/policy-rc.d"
  chmod 755 "$r/usr/sbin/policy-rc.d"
  mount_root "$r"
}

# start_xvfb ROOT: an Xvfb of ROOT's on a free display; sets xvfb_pid and display.
start_xvfb() {
  local r=$1 i
  rm -f "$r/tmp/xvfb.display"
  chroot "$r" /usr/bin/env -i PATH=/usr/bin:/bin Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$r/tmp/xvfb.display" </dev/null >>"$log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    display=$(cat "$r/tmp/xvfb.display" 2>/dev/null || true)
    [ -n "$display" ] && { display=":$display"; return 0; }
    kill -0 "$xvfb_pid" 2>/dev/null || { say "Xvfb ended at start"; return 1; }
    sleep 0.1
  done
  say "Xvfb gave no display number within 10 s"
  return 1
}

# escape_window ROOT PID NAME: waits up to 120 s for a visible window named NAME, presses
# Escape in it and requires PID to end with status 0 within 20 s.
escape_window() {
  local r=$1 pid=$2 name=$3 i window="" status
  for ((i = 0; i < 1200; i++)); do
    window=$(chroot "$r" /usr/bin/env -i PATH=/usr/bin:/bin DISPLAY="$display" \
      xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; say "the game ended (status $status) before its window showed"; return 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { say "no visible '$name' window within 120 s"; return 1; }
  say "window $window is visible after $i tenths of a second; pressing Escape"
  inside "$r" DISPLAY="$display" xdotool windowfocus --sync "$window"
  inside "$r" DISPLAY="$display" xdotool key Escape
  for ((i = 0; i < 200; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then say "the game still runs 20 s after Escape"; return 1; fi
  wait "$pid" && status=0 || status=$?
  [ "$status" -eq 0 ] || { say "the game ended with status $status after Escape"; return 1; }
  say "Escape ended the game with status 0"
}

# ---- stages ----------------------------------------------------------------------------------
say "release $release on $arch, host $host_release; log $log"
say "apt sources for the roots:"
sources_for "$release" | sed 's/^/    /' | tee -a "$log" >&2

tarball=$cache/debian-$release-$arch-minbase.tar.gz
begin bare "debootstrap --variant=minbase $release"
if [ -s "$tarball" ]; then
  say "cached: $tarball"
else
  bare=$work/bare
  debootstrap --variant=minbase --arch="$arch" "$release" "$bare" "$mirror" >>"$log" 2>&1
  rm -rf "$bare"/var/cache/apt/archives/*.deb "$bare"/var/lib/apt/lists/*
  tar -C "$bare" --numeric-owner -czf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$bare"
  say "made $tarball ($(du -h "$tarball" | cut -f1))"
fi
end

begin clone "a root for building, and the commit under test in it"
# The checkout may belong to another user than root.
git() { command git -c safe.directory="$ROOT" "$@"; }
commit=$(git -C "$ROOT" rev-parse HEAD)
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
  say "note: the checkout has uncommitted changes; only commit $commit is tested"
new_root "$build_root"
git clone --quiet --no-checkout "$ROOT" "$build_root/root/voxflight" >>"$log" 2>&1
git -C "$build_root/root/voxflight" -c advice.detachedHead=false checkout --quiet "$commit" >>"$log" 2>&1
say "commit $commit ($(git -C "$ROOT" log -1 --format=%s "$commit"))"
end

begin test "./run test"
from=$(wc -l <"$log")
inside "$build_root" bash -c 'cd /root/voxflight && ./run test'
tail -n +"$from" "$log" | grep -E 'tests passed|tests failed' | tail -n 1 >&2 || true
# ./run test installs every tool its tests use and the root gives them what a machine has, so
# none may be skipped there.
if tail -n +"$from" "$log" | grep -q 'The following tests did not run'; then
  tail -n +"$from" "$log" | sed -n '/The following tests did not run/,/^$/p' | tee -a "$log" >&2
  say "tests were skipped: a tool that ./run test should install, or something the root lacks"
  exit 1
fi
end

begin play "./run play under Xvfb, then Escape"
start_xvfb "$build_root"
chroot "$build_root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 DISPLAY="$display" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /root/voxflight && ./run play' </dev/null >>"$log" 2>&1 &
escape_window "$build_root" $! voxflight
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true
end

begin package "./run package"
inside "$build_root" bash -c 'cd /root/voxflight && ./run package'
debs=("$build_root"/root/voxflight/build/package/voxflight_*.deb)
[ -f "${debs[0]}" ] || { say "./run package made no build/package/voxflight_*.deb"; exit 1; }
deb=${debs[0]}
say "$(basename "$deb"): $(du -h "$deb" | cut -f1)"
dpkg-deb -f "$deb" Depends | sed 's/^/    Depends: /' | tee -a "$log" >&2
end

begin install "apt-get install ./$(basename "$deb") on a second bare root"
new_root "$clean_root"
cp "$deb" "$clean_root/tmp/"
inside "$clean_root" apt-get update -q
inside "$clean_root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")"
# Before anything else is installed: every library the two programs load must have come with
# the package's dependencies.
inside "$clean_root" bash -c 'for p in /usr/games/voxflight /usr/bin/voxflight-replay; do
  if ldd "$p" | grep "not found"; then echo "$p: libraries missing"; exit 1; fi; done'
inside "$clean_root" voxflight-replay --version
inside "$clean_root" /usr/games/voxflight --version
printf '5 320 100 - none\n3 320 40 - none\n1 320 100 - space\n' >"$clean_root/tmp/flight.txt"
inside "$clean_root" voxflight-replay --seed 4242 --script /tmp/flight.txt --png /tmp/replay.png
head -c 8 "$clean_root/tmp/replay.png" | od -An -c | grep -q 'P   N   G' ||
  { say "voxflight-replay wrote no PNG"; exit 1; }
say "voxflight-replay wrote a $(stat -c %s "$clean_root/tmp/replay.png")-byte PNG"
end

begin start "voxflight from PATH under Xvfb (xvfb and xdotool added as test tools only)"
inside "$clean_root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xdotool
inside "$clean_root" useradd --create-home --shell /bin/bash player
start_xvfb "$clean_root"
# A login shell of an ordinary user: its PATH from /etc/profile holds /usr/games.
chroot "$clean_root" /usr/bin/env -i TERM=dumb LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  runuser -l player -c "DISPLAY=$display; export DISPLAY; command -v voxflight; exec voxflight" \
  </dev/null >>"$log" 2>&1 &
escape_window "$clean_root" $! voxflight
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true
end

say "all stages passed for $release in $(( $(date +%s) - started )) s"
