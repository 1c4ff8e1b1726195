#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" linux
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRULEHORROR_TESTS=OFF >/dev/null
cmake --build "$root/build" --target rulehorror >/dev/null
# The game finds its two sound files in the working directory.
cd "$root/assets/sounds"
exec "$root/build/rulehorror"
