#!/usr/bin/env bash
# Ctrl-Z and fg under wrappers, and a continue at the save-code prompt, in an
# interactive bash on a pseudo-terminal (tty_jobs.py).
set -euo pipefail
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec python3 "$(dirname "$0")/tty_jobs.py" "$1"
