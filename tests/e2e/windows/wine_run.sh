#!/bin/sh
# Runs the .exe under wine as the walks run the Linux binary: where
# XDG_DATA_HOME names a folder, the game's %APPDATA% is that folder, so each
# walk keeps a collection of its own. Wine gives the first process it starts
# the APPDATA of its own profile, whatever the environment says, so cmd sets
# the variable and starts the game as its child.
#   sh wine_run.sh EXE [ARG...]
# (Plain sh: bash would warn on standard error of a locale this machine lacks,
# such as the zh_CN.UTF-8 the GBK walk asks wine for.)
set -eu
exe=$1; shift
if [ -z "${XDG_DATA_HOME:-}" ]; then
  exec wine "$exe" "$@"
fi
# (The folder need not exist, nor be a folder: the game makes it or says
# that it cannot.)
winpath() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }
exec wine cmd /c "set APPDATA=$(winpath "$XDG_DATA_HOME")&& $(winpath "$(dirname "$exe")")\\$(basename "$exe") $*"
