#!/usr/bin/env bash
# The browser edition: builds the site folder (build-web/site) with emscripten
# once, and plays it in three engines side by side, each driven by a
# maintained library (tests/e2e/driver/serve.mjs): Chromium (puppeteer-core,
# DevTools protocol), Firefox ESR (puppeteer-core, WebDriver BiDi) and
# WebKitGTK (selenium-webdriver, WebKitWebDriver and MiniBrowser under an
# Xvfb display of its own). Every result line names its engine.
#
# Chromium: every walk of the walk table through the page with real key
# events, what only a browser shows (colours, every line whole in every font
# and width, the sounds), the browser platform's own checks, the page on an
# emulated phone in each language (the walks to END 1, the true ending, the
# egg and END 13 by taps and the phone's keyboard, the layout, the screen
# reader's view, axe-core, installing and offline play), and the recordings
# both ways between the page and the Linux edition.
# Firefox and WebKit: the platform's own checks, the page's checks (sounds,
# words, 复制存档码, keys, the language, silence, the first key's sound, a
# key racing the prompt), the text check, the phone checks (layout and
# axe-core, the word field's composition, offline play from the service
# worker), the careless player's checks, the typical play in each language
# with its replay, and END 1 and END 13 reached by taps (the ⌨ keyboard's
# key among them).
#   WEB_WALK_JOBS  Chromium's walks at a time (default 3)
#   WEB_WALK_TIME_SCALE  the walk table's time limits times this whole number (default 3)
#   WEB_ENGINES    the engines to run (default "chromium firefox webkit")
# Screenshots for a person to look at: build-web/screenshots/ENGINE/.
#   40-web.sh [build|test]   one step: the site, the self-test page and the
#   unit tests under node built (and those run), or the page's checks
# steps: build test
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
py=python3
step=${1:-all}
if [ "$step" != test ]; then
  "$py" tests/e2e/web_bridge.py
  # The site and the self-test page, built with the core's and the shared
  # layer's unit tests, which then run under node.
  bash scripts/web-unit-tests.sh site rulehorror_web_selftest
fi
[ "$step" != build ] || exit 0
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
# served ENGINE COMMAND...: the command with ENGINE's driver and the site.
served() { local engine=$1; shift; "$py" tests/e2e/webdrive.py --engine "$engine" --site build-web/site -- "$@"; }
# The walk table's time limits are set for the terminal through a pipe; a
# page takes each key through its driver, three engines and the other
# editions' builds share the processor, and END 9's 620 keys took 90 s at a
# load of 40 (30 s at 17): the limits are tripled in the page, still a
# bound that tells a hang from a busy machine (WEB_WALK_TIME_SCALE).
scale=${WEB_WALK_TIME_SCALE:-3}
walks() {
  local engine=$1
  shift
  served "$engine" "$py" tests/e2e/walk_endings.py tests/e2e/web_runner.py --time-scale "$scale" "$@"
}

# The typical play recorded in the page and replayed in a page of no chosen
# language (the replay fetches the catalog of the recording's language).
languages() {
  local engine=$1 lang
  shift
  for lang in "$@"; do
    echo "--- the typical play in $lang, recorded, then replayed"
    # Simplified Chinese is the page's own language: no ?lang= for it.
    local chosen=(--lang "$lang")
    [ "$lang" != zh-CN ] || chosen=()
    walks "$engine" "${chosen[@]}" --only typical_play --record-dir "$work/$engine-$lang"
    walks "$engine" "${chosen[@]}" --only typical_play --replay-dir "$work/$engine-$lang"
  done
}

chromium() {
  local status=0 phone_status=0
  # The Linux edition's recordings, for the page to replay (built meanwhile).
  bash tests/e2e/lib/linux_recordings.sh "$work/linux" >"$work/linux.log" 2>&1 &
  local linux_pid=$!
  "$py" tests/e2e/webdrive.py --engine chromium --site build-web/selftest -- "$py" tests/e2e/web_platform.py
  served chromium "$py" tests/e2e/web_text.py
  served chromium "$py" tests/e2e/web_page.py
  served chromium "$py" tests/e2e/web_phone.py
  served chromium "$py" tests/e2e/web_keep.py
  for lang in zh-TW en; do
    served chromium "$py" tests/e2e/web_phone.py --lang "$lang"
  done
  # The phone walks tap as the game shows its buttons: slower than typed
  # keys, so their time limits are doubled again.
  served chromium "$py" tests/e2e/walk_endings.py tests/e2e/web_phone_runner.py \
    --only end1 typical_play egg1 end13 --jobs 2 --time-scale $((scale * 2)) >"$work/chromium-phone.log" 2>&1 &
  local phone_pid=$!
  # The typed walks are recorded in the page as they go; recordings then go
  # both ways between the page and the Linux edition, and each replay must
  # show exactly what its walk showed.
  walks chromium --jobs "${WEB_WALK_JOBS:-3}" --record-dir "$work/web" || status=$?
  wait "$phone_pid" || phone_status=$?
  echo "Phone walks, by taps and the phone's keyboard:"
  cat "$work/chromium-phone.log"
  [ "$phone_status" -eq 0 ] || status=$phone_status
  [ "$status" -eq 0 ] || return "$status"
  # (Simplified Chinese: recorded among the walks above, replayed below.)
  languages chromium zh-TW en
  wait "$linux_pid" || { cat "$work/linux.log"; return 1; }
  cat "$work/linux.log"
  echo "--- every walk recorded by the Linux edition, replayed in the page"
  walks chromium --jobs "${WEB_WALK_JOBS:-3}" --replay-dir "$work/linux"
  echo "--- every walk recorded in the page, replayed by the Linux edition"
  "$py" tests/e2e/walk_endings.py build-release/rulehorror --replay-dir "$work/web"
}

# Firefox and WebKit: what a player meets first in any browser.
other() {
  local engine=$1
  "$py" tests/e2e/webdrive.py --engine "$engine" --site build-web/selftest -- "$py" tests/e2e/web_platform.py
  served "$engine" "$py" tests/e2e/web_page.py
  served "$engine" "$py" tests/e2e/web_text.py
  served "$engine" "$py" tests/e2e/web_phone.py
  # The careless player's checks; one the engine's driver cannot do says so.
  served "$engine" "$py" tests/e2e/web_keep.py
  languages "$engine" zh-CN zh-TW en
  echo "--- END 1 and END 13 by taps (END 13's E through the ⌨ keyboard)"
  served "$engine" "$py" tests/e2e/walk_endings.py tests/e2e/web_phone_runner.py --only end1 end13 --time-scale $((scale * 2))
}

# Each engine's checks in a process of its own, side by side; each one's
# lines, marked with its name, once it is done; its time measured.
engines=${WEB_ENGINES:-chromium firefox webkit}
declare -A engine_pid
for engine in $engines; do
  (
    start=$(date +%s)
    set +e
    if [ "$engine" = chromium ]; then (set -e; chromium); else (set -e; other "$engine"); fi
    code=$?
    echo "40-web: $engine $([ $code -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - start)) s"
    exit $code
  ) 2>&1 | sed -u "s/^/[$engine] /" >"$work/$engine.log" &
  engine_pid[$engine]=$!
  pids+=("$!")
done
status=0
for engine in $engines; do
  wait "${engine_pid[$engine]}" || true
  cat "$work/$engine.log"
  grep -q "^\[$engine\] 40-web: $engine passed" "$work/$engine.log" || status=1
done
echo "Screenshots for a person to look at: $root/build-web/screenshots/{$(echo $engines | tr ' ' ,)}/"
exit "$status"
