#!/usr/bin/env bash
# The Debian package: built with CPack, checked by lintian, unpacked into a
# temporary root and played from there as an installed game. From an
# unrelated working directory it must find its sounds in the unpacked
# /usr/share/rulehorror/sounds (SDL's disk driver records what it plays),
# answer --help and --version, and its manual pages (English and Chinese),
# catalogs and desktop entry must pass their tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(bash "$root/scripts/package-linux.sh" "$root/build-package" DEB | grep '\.deb$')
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# lintian: no errors. What it still says is shown, for the record.
lintian_rc=0
lintian --fail-on error "$deb" >"$tmp/lintian" 2>&1 || lintian_rc=$?
grep -v '^running with root privileges' "$tmp/lintian" || true
[ "$lintian_rc" = 0 ] || fail "lintian reports errors"

dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/games/rulehorror
[ -x "$bin" ] || fail "no /usr/games/rulehorror in the package"
export XDG_DATA_HOME=$tmp/data HOME=$tmp/home
mkdir -p "$tmp/elsewhere" "$HOME"

# The command line of the installed binary.
SOURCE_DIR=$root bash "$root/tests/e2e/command_line.sh" "$bin" >/dev/null
version=$("$bin" --version)
[ "$version" = "rulehorror $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"

# Played through a pipe from a folder without sounds to the first ending:
# the speed prompt is typed at the starting speed with the typing sound
# (about 2.3 s), then speed 0, menu question B, the prologue, and A A on the
# note (END 1).
cd "$tmp/elsewhere"
{ sleep 3.5; printf '0 b        aa'; sleep 0.5; } |
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$bin" >"$tmp/stdout" 2>"$tmp/stderr" ||
  fail "the game exited $?"
[ -s "$tmp/stderr" ] && fail "stderr: $(cat "$tmp/stderr")"
grep -q 'END 1:不要破坏公物。' "$tmp/stdout" || fail "the game did not reach END 1"
# 100 ms windows of 16-bit stereo at 44.1 kHz with a sample louder than 200.
loud=$(od -An -v -td2 -w4 "$tmp/out.raw" 2>/dev/null | awk '
  { a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2; if (b > a) a = b; if (a > peak) peak = a
    if (++n == 4410) { if (peak > 200) loud++; n = 0; peak = 0 } } END { print loud + 0 }')
[ "$loud" -ge 15 ] || fail "the typing sound was heard for ${loud}00 ms only: the sounds were not found"
echo "sound: ${loud}00 ms audible while the speed prompt was typed"

# The manual page renders, and without groff's complaints.
man -l "$tmp/root/usr/share/man/man6/rulehorror.6.gz" 2>/dev/null | grep -q 'rulehorror - Chinese rule-horror' ||
  fail "man -l does not render the page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tmp/root/usr/share/man/man6/rulehorror.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

# The Chinese manual page renders too (Chinese lines are long unbroken runs:
# groff's line-breaking warnings are not asked for).
LC_ALL=C.UTF-8 man -E UTF-8 -l "$tmp/root/usr/share/man/zh_CN/man6/rulehorror.6.gz" 2>/dev/null | grep -q '规则怪谈文字冒险游戏' ||
  fail "man -l does not render the Chinese page"
# The catalogs are installed where translators' tools look, and the
# installed game speaks their languages.
for lang in zh_TW en; do
  msgunfmt "$tmp/root/usr/share/locale/$lang/LC_MESSAGES/rulehorror.mo" >/dev/null || fail "no $lang catalog in the package"
done
"$bin" --lang en --help | grep -q '^Usage: rulehorror' || fail "--lang en --help is not English"

desktop-file-validate "$tmp/root/usr/share/applications/rulehorror.desktop" || fail "desktop-file-validate"
echo "ok: the unpacked package plays with its sounds, its manual page and desktop entry are valid"
