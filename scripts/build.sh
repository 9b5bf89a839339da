#!/usr/bin/env bash
# build.sh [game|release|asan|tsan|fuzz]...   (default: release asan)
#   game     optimised build of what a game needs (the two programs, their libraries, mkdata, testpeer
#            and playtest), in build/release; the tests stay the test command's
#   release  optimised build of everything, in build/release
#   asan     everything with AddressSanitizer + UndefinedBehaviorSanitizer, in build/asan
#   tsan     the tests labelled "tsan", with ThreadSanitizer, in build/tsan
#   fuzz     the fuzz targets as libFuzzer programs (clang), in build/fuzz
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(release asan)

# The programs a game is played with; their libraries come with them.
game_targets=(quorvane2 halcyra mkdata testpeer playtest)

configure() {  # folder, cmake arguments...
  local dir=$1; shift
  cmake -S "$root" -B "$root/build/$dir" -G Ninja "$@" >/dev/null
}

for tree in "${trees[@]}"; do
  echo "== build $tree"
  case $tree in
    game)
      configure release -DCMAKE_BUILD_TYPE=RelWithDebInfo
      cmake --build "$root/build/release" -j "$jobs" --target "${game_targets[@]}" ;;
    release)
      configure release -DCMAKE_BUILD_TYPE=RelWithDebInfo
      cmake --build "$root/build/release" -j "$jobs" ;;
    asan)
      configure asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=asan -DCMAKE_CXX_FLAGS=-O1
      cmake --build "$root/build/asan" -j "$jobs" ;;
    tsan)
      configure tsan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=tsan -DCMAKE_CXX_FLAGS=-O1
      cmake --build "$root/build/tsan" -j "$jobs" --target qv_tsan_tests ;;
    fuzz)
      if ! command -v clang++ >/dev/null; then echo "clang++ not installed: no libFuzzer build"; continue; fi
      configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_LIBFUZZER=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      targets=$(cat "$root/build/fuzz/fuzz-targets.txt" 2>/dev/null || true)
      if [ -n "$targets" ]; then
        # shellcheck disable=SC2086
        cmake --build "$root/build/fuzz" -j "$jobs" --target $targets
      fi ;;
    *) echo "unknown build tree: $tree"; exit 2 ;;
  esac
done
