# Sourced by what runs the Windows edition under wine (scripts/checks/30-windows.sh,
# bench/run-wine.sh): a wine prefix, a home and a temporary folder of their
# own, all removed when the calling script ends. Sets $wine_tmp.
#
# wineserver -p comes before wineboot -i: the other order fails. The prefix
# gets no .NET or browser engine (mscoree, mshtml): a console game needs
# neither, and wineboot would offer to download them.
wine_tmp=$(mktemp -d)
export WINEPREFIX=$wine_tmp/prefix WINEDEBUG=-all HOME=$wine_tmp/home XDG_DATA_HOME=$wine_tmp/home/.local/share
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$WINEPREFIX" "$HOME"
wine_cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$wine_tmp"
}
trap wine_cleanup EXIT
wine_started=$SECONDS
wineserver -p
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
echo "wine prefix ready in $((SECONDS - wine_started)) s"
# No sound device but in the sound test: MCI's player is switched off, so
# every command fails at once and quietly.
export WINEDLLOVERRIDES="mciqtz32=d"
