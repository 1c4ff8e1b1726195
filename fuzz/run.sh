#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in a build
# directory of their own and runs each for a bounded time, starting from the
# committed corpus in fuzz/corpus/<target>.
#
#   fuzz/run.sh [SECONDS] [TARGET...]     default: 30 s, every target
#   fuzz/run.sh --build                   only builds them (the sanitizer check
#                                         does so with the game, before its tests)
#
# New inputs the fuzzer finds go to a scratch folder, so a run leaves the
# tree as it was; FUZZ_KEEP=1 merges them into the committed corpus instead
# (run by hand, then commit what is worth keeping). A crash prints the input
# and the reproduction command, and the script fails.
#
# Environment: FUZZ_BUILD (default <repo>/build-fuzz), CXX (default clang++).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(savecode_fuzz game_fuzz recording_fuzz catalog_fuzz)
build=${FUZZ_BUILD:-$root/build-fuzz}
export CXX=${CXX_FUZZ:-clang++}

mkdir -p "$build"
# Two runs at once (ctest -j) share one build: one builds, the other waits.
exec 9>"$build/.lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j 2 >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
flock -u 9
[ "$seconds" != --build ] || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/${t%_fuzz}
  mkdir -p "$scratch/$t"
  extra=()
  [ "$t" = game_fuzz ] && extra=(-max_len=4096 -len_control=100)
  [ "$t" = recording_fuzz ] && extra=(-max_len=16384)
  # -timeout: one input that takes over 10 s is a hang, not slow luck.
  if ! "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$scratch/" "${extra[@]}" "$scratch/$t" "$corpus" >"$scratch/$t.log" 2>&1; then
    status=1
    echo "FAIL: $t"
    grep -E 'ERROR|SUMMARY|_fuzz:|runtime error' "$scratch/$t.log" | head -20
    for a in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-* "$scratch"/oom-*; do
      [ -e "$a" ] || continue
      keep=$root/fuzz/$(basename "$a")
      cp "$a" "$keep"
      echo "input kept as $keep; reproduce: $build/$t $keep"
      od -c "$a" | head -20
    done
  fi
  stats=$(grep -E '^stat::(number_of_executed_units|new_units_added)' "$scratch/$t.log" | tr '\n' ' ')
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$scratch/$t.log" | tail -1)
  echo "$t: ${seconds} s, $stats $cov"
  if [ "${FUZZ_KEEP:-0}" = 1 ]; then
    # Only inputs that reach new code, not new hit counts: the corpus stays small.
    "$build/$t" -merge=1 -use_counters=0 "${extra[@]}" "$corpus" "$scratch/$t" >/dev/null 2>&1
  fi
done
exit $status
