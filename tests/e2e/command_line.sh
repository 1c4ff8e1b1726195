#!/usr/bin/env bash
# The command line of the real binary: --help and --version answer on stdout
# and exit 0, anything not understood gets the usage on stderr and exit 2, and
# --mute plays the game without ever loading an audio library or sounding.
# Run with the binary as $1; the package check runs it on the installed game.
# RUN_WITH names a command the binary runs under (RUN_WITH=wine for the
# Windows edition); what only a Linux system shows (the GBK locale, the
# libraries mapped by the running game) is checked without it.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
fail() { echo "FAIL: $*" >&2; exit 1; }

# answer ARGS...: sets rc, out, err.
answer() {
  set +e
  ${RUN_WITH:-} "$bin" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
  out=$(cat "$tmp/out"); err=$(cat "$tmp/err")
}

answer --help
[ "$rc" = 0 ] || fail "--help exited $rc"
[ -z "$err" ] || fail "--help wrote to stderr: $err"
for option in --help --version --mute --no-save --more-time; do
  grep -q -- "$option" <<<"$out" || fail "--help does not name $option"
done
grep -q '用法' <<<"$out" || fail "--help is not the Chinese usage: $out"
usage=$out

answer --version
{ [ "$rc" = 0 ] && [ -z "$err" ]; } || fail "--version: exit $rc, stderr $err"
[[ "$out" =~ ^rulehorror\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out"

for args in "--bogus" "stray" "--mute extra" "-h" "--mute=1"; do
  # shellcheck disable=SC2086
  answer $args
  [ "$rc" = 2 ] || fail "'$args' exited $rc"
  [ -z "$out" ] || fail "'$args' wrote to stdout: $out"
  grep -qF -- "${args##* }" <<<"$err" || fail "'$args': the error does not name the argument: $err"
  grep -qF -- "$usage" <<<"$err" || fail "'$args': no usage on stderr"
done

if [ -n "${RUN_WITH:-}" ]; then
  echo "ok   (the GBK locale and the audio libraries are the Linux edition's)"
  exit 0
fi

# The language as gettext programs take it: --lang=NAME as getopt_long reads
# it, and LANGUAGE's list in order, the first the game has winning.
LC_ALL=C.UTF-8 "$bin" --lang=en --help | grep -q '^Usage: rulehorror' || fail "--lang=en is not taken"
LANGUAGE=de:en LC_ALL=C.UTF-8 "$bin" --help | grep -q '^Usage: rulehorror' || fail "LANGUAGE=de:en is not English"

# In a GBK locale the usage comes in GBK, as the game's own text does.
# (localedef warns about the GBK charmap but makes the locale.)
mkdir -p "$tmp/locale"
localedef -i zh_CN -f GBK "$tmp/locale/zh_CN.GBK" >/dev/null 2>&1 || true
[ -d "$tmp/locale/zh_CN.GBK" ] || fail "localedef could not make zh_CN.GBK (package locales)"
gbk=$(LOCPATH=$tmp/locale LC_ALL=zh_CN.GBK "$bin" --help | iconv -f GBK -t UTF-8) ||
  fail "--help in a GBK locale is not GBK"
[ "$gbk" = "$usage" ] || fail "--help in a GBK locale says: $gbk"
# In a Big5 locale the game speaks Traditional Chinese, and its own lines
# (the usage, an error, a replay's last line) come in Big5 as the story does.
localedef -i zh_TW -f BIG5 "$tmp/locale/zh_TW.BIG5" >/dev/null 2>&1 || true
[ -d "$tmp/locale/zh_TW.BIG5" ] || fail "localedef could not make zh_TW.BIG5 (package locales)"
big5() { LOCPATH=$tmp/locale LC_ALL=zh_TW.BIG5 "$bin" "$@"; }
utf8() { LC_ALL=C.UTF-8 "$bin" --lang zh-TW "$@"; }
[ "$(big5 --help | iconv -f BIG5 -t UTF-8)" = "$(utf8 --help)" ] || fail "--help in a Big5 locale is not Big5"
[ "$(big5 --bogus 2>&1 >/dev/null | iconv -f BIG5 -t UTF-8)" = "$(utf8 --bogus 2>&1 >/dev/null)" ] ||
  fail "an error in a Big5 locale is not Big5"
printf 'rulehorror-recording 1\ngame 1.0.0\nedition linux\nsetting lang zh-TW\n' >"$tmp/empty.rec"
[ "$(big5 --replay "$tmp/empty.rec" 2>&1 >/dev/null </dev/null | iconv -f BIG5 -t UTF-8)" = \
  "$(utf8 --replay "$tmp/empty.rec" 2>&1 >/dev/null </dev/null)" ] || fail "a replay's last line in a Big5 locale is not Big5"

# --mute: the game plays (from a folder with the sounds, where it would sound)
# with SDL's disk driver ready to record, yet no SDL library is mapped at any
# moment while it types (looked at every 0.1 s, up to the menu question), and
# nothing is recorded. The waits are for what the game does, not for a time:
# a busy machine may take long to start it.
alive() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
sounds=${SOURCE_DIR:-$(dirname "$0")/../..}/assets/sounds
cd "$sounds"
{ sleep 2; printf '1 '; sleep 1.5; } |
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$bin" --mute >"$tmp/out" 2>"$tmp/err" &
pid=$!
ran=
for _ in $(seq 600); do
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$bin" ] && ran=1
  if grep -q 'libSDL2' "/proc/$pid/maps" 2>/dev/null; then fail "--mute loaded SDL"; fi
  grep -q '是否进入主菜单' "$tmp/out" && break
  alive "$pid" || break
  sleep 0.1
done
[ -n "$ran" ] || fail "the muted game did not run"
wait
grep -q '是否进入主菜单' "$tmp/out" || fail "the muted game did not reach the menu question"
[ -s "$tmp/err" ] && fail "stderr: $(cat "$tmp/err")"
[ ! -e "$tmp/out.raw" ] || fail "--mute opened the audio device"

# Without --mute the same run does load SDL: the check above can fail. The
# game's input stays open until SDL is seen in it (a minute at most).
mkfifo "$tmp/in"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$bin" <"$tmp/in" >/dev/null 2>&1 &
pid=$!
exec 3>"$tmp/in"
loaded=
for _ in $(seq 600); do
  if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$bin" ] && grep -q 'libSDL2' "/proc/$pid/maps" 2>/dev/null; then
    loaded=1
    break
  fi
  alive "$pid" || break
  sleep 0.1
done
exec 3>&-
wait
[ -n "$loaded" ] || fail "the game without --mute did not load SDL either"
echo "ok"
