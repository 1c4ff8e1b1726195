#!/usr/bin/env bash
# Builds the game and the benchmark programs optimised (RelWithDebInfo, no
# sanitizers) in a build directory of their own and runs every benchmark.
#
#   bench/run.sh [cpu|duel|kills|typewriter|scenes|startup ...]   default: all
#
# The duel with --kills plays twenty more duels (about two and a half
# minutes); everything else takes under a minute and a half. Environment:
# BENCH_BUILD (default <repo>/build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
what=("$@")
[ ${#what[@]} -gt 0 ] || what=(startup cpu typewriter scenes duel kills)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRULEHORROR_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target rulehorror bench_scene_changes bench_spin_wait bench_print_prompt >/dev/null
game=$build/rulehorror
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for w in "${what[@]}"; do
  case $w in
    cpu) python3 "$root/bench/bench.py" cpu "$game" "$build/bench/bench_spin_wait" ;;
    duel) python3 "$root/bench/bench.py" duel "$game" ;;
    kills) python3 "$root/bench/bench.py" duel "$game" --kills ;;
    typewriter) python3 "$root/bench/bench.py" typewriter "$game" ;;
    scenes) "$build/bench/bench_scene_changes" ;;
    startup) python3 "$root/bench/bench.py" startup "$game" "$build/bench/bench_print_prompt" ;;
    *) echo "unknown benchmark: $w" >&2; exit 2 ;;
  esac
done
