#!/usr/bin/env bash
# The fuzz targets (fuzz/): the save-code reader and the whole game on the
# scripted platform, each run for a bounded time from its committed corpus,
# built with clang under ASan and UBSan. FUZZ_SECONDS sets the time per target.
set -euo pipefail
root=${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
exec bash "$root/fuzz/run.sh" "${FUZZ_SECONDS:-30}"
