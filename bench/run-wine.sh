#!/usr/bin/env bash
# The Windows edition's figures under wine: CPU while waiting at a choice,
# typewriter pacing at speeds 1, 5 and 9, and the duel (letters, key to block,
# and with "kills" the killing line after its deadline). Builds the .exe with
# the windows preset (no tests) and runs it in a wine prefix of its own.
#
#   bench/run-wine.sh [cpu|typewriter|duel|kills ...]   default: all
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=("$@")
[ ${#what[@]} -gt 0 ] || what=(cpu typewriter duel kills)
build=$root/build-windows
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -S "$root" >/dev/null
cmake --build "$build" -j 2 --target rulehorror >/dev/null
exe=$build/rulehorror.exe
source "$root/scripts/wine-prefix.sh"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(wine --version)"
for w in "${what[@]}"; do
  case $w in
    cpu) python3 "$root/bench/bench.py" --run-with wine cpu "$exe" - ;;
    typewriter) python3 "$root/bench/bench.py" --run-with wine typewriter "$exe" ;;
    duel) python3 "$root/bench/bench.py" --run-with wine duel "$exe" ;;
    kills) python3 "$root/bench/bench.py" --run-with wine duel "$exe" --kills --jobs 2 ;;
    *) echo "unknown benchmark: $w" >&2; exit 2 ;;
  esac
done
