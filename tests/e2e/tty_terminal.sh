#!/usr/bin/env bash
# The game on a pseudo-terminal: inherited modes, keys as terminals send
# them, typed-ahead save codes, a non-blocking terminal, TERM and NO_COLOR,
# the last line and unread keys at exit (tty_terminal.py).
set -euo pipefail
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec python3 "$(dirname "$0")/tty_terminal.py" "$1"
