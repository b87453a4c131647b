# Sourced by the tools that drive voxflight-replay.

# Prints the path of the replay tool in the build folder DIR: src/frontends/headless/, or
# tools/replay/ in a tree from before the program moved there (the golden check builds old
# commits). Prints nothing when neither is there.
replay_tool_in() {  # replay_tool_in DIR
  local p
  for p in "$1/src/frontends/headless/voxflight-replay" "$1/tools/replay/voxflight-replay"; do
    [ -x "$p" ] && { echo "$p"; return 0; }
  done
  return 0
}

# Prints the path of a replay tool built from this tree in build/ (configured and built if
# need be).
built_replay_tool() {
  local root=$1
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --target voxflight-replay -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
  echo "$root/build/src/frontends/headless/voxflight-replay"
}
