#!/usr/bin/env bash
# The collection kept between runs by the real binary through a pipe: an
# ending reached, the game quit and started again finds it in the menu's
# list; a loaded code changes the run but never shrinks the file; --no-save
# neither reads nor writes; a damaged file (or one far too big) is set aside
# with one line; a folder that cannot be written gives one line and the game
# plays on.
#
# RUN_WITH names a command the binary runs under (the Windows check gives the
# wine launcher that makes XDG_DATA_HOME the game's %APPDATA%).
set -u
bin=$1
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data"
file=$XDG_DATA_HOME/rulehorror/collection.txt

prologue="0 b$(printf '%8s' '')"  # speed 0, its pause, B, the prologue's pauses
lists='0 aa b '              # speed 0, its pause, the menu, both lists
reached='END 1:不要破坏公物。——结局已达成。'
unreached='END 1:不要破坏公物。——结局未达成。'
play() { timeout 60 ${RUN_WITH:-} "$bin" "$@" >"$tmp/out" 2>"$tmp/err"; echo $? >"$tmp/rc"; }
clean() { [ "$(cat "$tmp/rc")" = 0 ] && [ ! -s "$tmp/err" ]; }

# END 1 (tear the note down), then B quits.
printf '%saab' "$prologue" | play
check "first run exits 0, quietly" clean
check "the file holds END 1 and chapter 1" \
  '[ "$(cat "$file")" = "$(printf "rulehorror collection 1\nendings 1\nachievements\nchapter 1")" ]'
printf '%s' "$lists" | play
check "started again, the list shows END 1 reached" 'grep -qxF "$reached" "$tmp/out"'
check "and only END 1" '[ "$(grep -c "——结局已达成。" "$tmp/out")" = 1 ]'

# END 3 as well, then a code that carries no ending at all: the run shows what
# the code carries, but the kept collection only grows, so a new start still
# lists both endings.
printf '%sbcacccaacaab' "$prologue" | play
check "END 3 reached" 'grep -qF "END 3" "$tmp/out"'
both="$(printf "rulehorror collection 1\nendings 1 3\nachievements\nchapter 1")"
check "the file holds END 1 and END 3" '[ "$(cat "$file")" = "$both" ]'
printf "0 ac42 :1Uh6<'sOq;M6Ue@4XqW\n %s" "aa " | play
check "loaded code: END 1 cleared in the run's list" 'grep -qxF "$unreached" "$tmp/out"'
check "loaded code: the file keeps both endings" '[ "$(cat "$file")" = "$both" ]'
printf '%s' "$lists" | play
check "started again, the list shows END 1 reached" 'grep -qxF "$reached" "$tmp/out"'
check "and END 3" 'grep -qxF "END 3:美好的死亡......吗？——结局已达成。" "$tmp/out"'

# --no-save: a fresh start, nothing read, nothing written.
printf '%saab' "$prologue" | play
cp "$file" "$tmp/before"
printf '%s' "$lists" | play --no-save
check "--no-save does not read the file" 'grep -qxF "$unreached" "$tmp/out" && ! grep -qF "$reached" "$tmp/out"'
printf '%saab' "$prologue" | XDG_DATA_HOME="$tmp/none" play --no-save
check "--no-save plays quietly" clean
check "--no-save writes nothing" '[ ! -e "$tmp/none" ] && cmp -s "$file" "$tmp/before"'

# A damaged file: set aside as it was, one line, an empty collection.
printf 'rulehorror collection 1\nendings 1 99\n' >"$file"
printf ' %s' "$lists" | play
check "damaged: exits 0, quietly" clean
check "damaged: one line saying where it went" \
  '[ "$(grep -cE "^收集记录已损坏，已另存为.*rulehorror.collection\.txt\.damaged-[0-9]{8}-[0-9]{6}，收集从空开始。$" "$tmp/out")" = 1 ]'
aside=$(ls "$XDG_DATA_HOME/rulehorror/" | grep '^collection.txt.damaged-')
check "damaged: the set-aside file named with the date and time" \
  '[[ $aside =~ ^collection\.txt\.damaged-[0-9]{8}-[0-9]{6}$ ]]'
if [ -z "${RUN_WITH:-}" ]; then  # (wine shows the folder by its Windows name)
  check "damaged: the line names the file where it went" 'grep -qF "$XDG_DATA_HOME/rulehorror/$aside" "$tmp/out"'
fi

# A file far bigger than the game ever writes is not the game's: set aside too.
head -c 100000 /dev/zero | tr '\0' 'x' >"$file"
printf ' %s' "$lists" | play
check "too big: set aside, the game starts empty" \
  '[ "$(ls "$XDG_DATA_HOME/rulehorror/" | grep -c "^collection.txt.damaged-")" = 2 ] && grep -qxF "$unreached" "$tmp/out"'
check "too big: exits 0, quietly" clean
check "damaged: the file kept aside byte for byte" \
  '[ "$(cat "$XDG_DATA_HOME/rulehorror/$aside")" = "$(printf "rulehorror collection 1\nendings 1 99")" ]'
check "damaged: the game starts empty" 'grep -qxF "$unreached" "$tmp/out"'
check "damaged: nothing written before something is gained" '[ ! -e "$file" ]'

# A folder that cannot be written (a file is in its way): one line, twice
# an ending, and the game goes on to the next run; standard error says once
# that no recording is kept either.
printf 'not a folder' >"$tmp/blocked"
printf '%saa' "$prologue" >"$tmp/in"      # END 1
printf 'a%saab' "$prologue" >>"$tmp/in"   # restart, END 1 again, quit
XDG_DATA_HOME="$tmp/blocked" play <"$tmp/in"
check "unwritable: exits 0, one line on standard error" \
  '[ "$(cat "$tmp/rc")" = 0 ] && [ "$(wc -l <"$tmp/err")" = 1 ] && grep -q "录像" "$tmp/err"'
check "unwritable: said once" '[ "$(grep -c "^收集记录无法保存，这次游戏的收集可能不会被保留。$" "$tmp/out")" = 1 ]'
check "unwritable: both endings shown" '[ "$(grep -c "^END 1:不要破坏公物。$" "$tmp/out")" = 2 ]'

exit $fail
