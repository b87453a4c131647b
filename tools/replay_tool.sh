# Sourced by the tools that drive voxflight-replay: prints the path of a replay tool built
# from this tree in build/ (configured and built if need be).
built_replay_tool() {
  local root=$1
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build" --target voxflight-replay -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
  echo "$root/build/tools/replay/voxflight-replay"
}
