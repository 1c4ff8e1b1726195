#!/usr/bin/env bash
# Runs the .exe under wine as the walks run the Linux binary: where
# XDG_DATA_HOME names a folder, the game's %APPDATA% is that folder, so each
# walk keeps a collection of its own. Wine gives the first process it starts
# the APPDATA of its own profile, whatever the environment says, so cmd sets
# the variable and starts the game as its child.
#   wine_run.sh EXE [ARG...]
set -euo pipefail
exe=$1; shift
if [ -z "${XDG_DATA_HOME:-}" ]; then
  exec wine "$exe" "$@"
fi
winpath() { local p; p=$(cd "$1" && pwd); printf 'Z:%s' "${p//\//\\}"; }
mkdir -p "$XDG_DATA_HOME"
exec wine cmd /c "set APPDATA=$(winpath "$XDG_DATA_HOME")&& $(winpath "$(dirname "$exe")")\\$(basename "$exe") $*"
