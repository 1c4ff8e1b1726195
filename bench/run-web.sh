#!/usr/bin/env bash
# The browser edition's benchmarks in headless Chromium (bench/web_bench.py):
#   bench/run-web.sh [size|startup|tap|typewriter|duel ...]   default: all
# Builds the site folder first (build-web/, as the check does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j 2 --target site >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(chromium --version 2>/dev/null)"
exec /usr/bin/python3 tests/e2e/webdrive.py --site build-web/site -- /usr/bin/python3 bench/web_bench.py "$@"
