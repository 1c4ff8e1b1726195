#!/usr/bin/env bash
# A replay never silently plays another game: an English run to END 18 (the
# zoo's keyword typed in English) is recorded with its language and the
# fingerprint of its catalog, then replayed as it was and edited. Another
# catalog is said in one line and the run plays on; a language line removed
# or given twice is refused at its line. Everything said about a replay is
# in the player's language: Simplified here (LANG=C.UTF-8), whatever the
# recording's.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy
unset LANGUAGE
mkdir -p "$HOME"

python3 "$here/walk_endings.py" "$bin" --lang en --only end18 --record-dir "$tmp/rec" >/dev/null
rec=$tmp/rec/end18.rec
grep -qx 'setting lang en' "$rec" || fail "the recording does not keep its language"
grep -qxE 'setting catalog [0-9a-f]{8}' "$rec" || fail "the recording does not name its catalog"
[ "$(sed -n 5,6p "$rec" | cut -d' ' -f2 | tr '\n' ' ')" = "lang catalog " ] || fail "the header: $(head -6 "$rec")"

# replay NAME: replays $tmp/NAME.rec; its status, stdout and stderr in
# $tmp/NAME.{status,out,err}.
replay() {
  local status=0
  (cd "$tmp" && "$bin" --mute --replay "$1.rec" --fast </dev/null >"$1.out" 2>"$1.err") || status=$?
  echo "$status" >"$tmp/$1.status"
}
expect() {  # NAME STATUS STDERR-LINES STDERR-PATTERN END-PATTERN (on stdout; "-" none)
  replay "$1"
  [ "$(cat "$tmp/$1.status")" = "$2" ] || fail "$1: exit $(cat "$tmp/$1.status"): $(cat "$tmp/$1.err")"
  [ "$(wc -l <"$tmp/$1.err")" = "$3" ] || fail "$1: stderr is not $3 lines: $(cat "$tmp/$1.err")"
  grep -q -- "$4" "$tmp/$1.err" || fail "$1: stderr lacks '$4': $(cat "$tmp/$1.err")"
  if [ "$5" = - ]; then
    [ ! -s "$tmp/$1.out" ] || fail "$1: a refused replay showed the game"
  else
    grep -q -- "$5" "$tmp/$1.out" || fail "$1: the replay did not reach $5"
  fi
  echo "ok   $1: exit $2, $(head -1 "$tmp/$1.err")"
}

cp "$rec" "$tmp/same.rec"
expect same 0 1 '录像放完了' 'END 18'
sed 's/^setting catalog .*/setting catalog 00000000/' "$rec" >"$tmp/other-catalog.rec"
expect other-catalog 0 2 "other-catalog.rec' 录的时候用的 en 翻译（00000000）" 'END 18'
sed 's/^setting lang en$/setting lang zh-TW/' "$rec" >"$tmp/changed.rec"
expect changed 0 2 "changed.rec' 录的时候用的 zh-TW 翻译" 'END 16'
sed '/^setting lang en$/d' "$rec" >"$tmp/removed.rec"
expect removed 2 1 '第 5 行.*lang' -
sed 's/^setting lang en$/&\n&/' "$rec" >"$tmp/twice.rec"
expect twice 2 1 '第 6 行：设置 lang 写了两次' -
# Both lines removed, it is a Simplified recording: played as one, and the
# English keyword is no Simplified one.
sed '/^setting \(lang\|catalog\)/d' "$rec" >"$tmp/simplified.rec"
expect simplified 0 1 '录像放完了' 'END 16'
