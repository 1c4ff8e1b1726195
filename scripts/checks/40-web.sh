#!/usr/bin/env bash
# The browser edition: builds the site folder (build-web/site) with emscripten
# and plays it in Debian's headless Chromium: every walk of the walkthrough
# suite through the page with real key events, what only a browser shows
# (colours, every line whole in every font and width, the sounds), the browser platform's own checks
# (the collection in localStorage, words, keys, waits), and the page on an
# emulated phone: the walks to END 1, the true ending, the egg and END 13 by
# taps and the phone's keyboard (in a browser of their own, beside the
# keyboard walks), the layout, the screen
# reader's view, axe-core, installing and offline play.
#   WEB_WALK_JOBS  walks at a time (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
py=/usr/bin/python3  # Debian's, which has python3-websocket
"$py" tests/e2e/web_bridge.py
cmake --preset web >/dev/null
cmake --build --preset web -j 2 --target site rulehorror_web_selftest
# The core's and the shared layer's unit tests, under node.
bash scripts/web-unit-tests.sh
served() { "$py" tests/e2e/webdrive.py --site "$@"; }
served build-web/selftest -- "$py" tests/e2e/web_platform.py
served build-web/site -- "$py" tests/e2e/web_text.py
served build-web/site -- "$py" tests/e2e/web_page.py
served build-web/site -- "$py" tests/e2e/web_phone.py
served build-web/site -- "$py" tests/e2e/web_keep.py
for lang in zh-TW en; do
  served build-web/site -- "$py" tests/e2e/web_phone.py --lang "$lang"
done
# The phone walks tap as the game shows its buttons: slower than typed keys,
# so their time limits are doubled.
phone_log=$(mktemp)
# The typed walks are recorded in the page as they go; recordings then go
# both ways between the page and the Linux edition, and each replay must
# show exactly what its walk showed.
recordings=$(mktemp -d)
trap 'rm -f "$phone_log"; rm -rf "$recordings"' EXIT
served build-web/site -- "$py" tests/e2e/walk_endings.py tests/e2e/web_phone_runner.py \
  --only end1 typical_play egg1 end13 --jobs 2 --time-scale 2 >"$phone_log" 2>&1 &
phone_pid=$!
status=0
served build-web/site -- "$py" tests/e2e/walk_endings.py tests/e2e/web_runner.py --jobs "${WEB_WALK_JOBS:-3}" \
  --record-dir "$recordings/web" || status=$?
phone_status=0
wait "$phone_pid" || phone_status=$?
echo "Phone walks, by taps and the phone's keyboard:"
cat "$phone_log"
[ "$phone_status" -eq 0 ] || status=$phone_status
[ "$status" -eq 0 ] || exit "$status"
# Each recorded, then replayed in a page of no chosen language: the replay
# fetches the catalog of the recording's language and plays in it.
echo "--- the typical play in Traditional Chinese and in English (?lang=), the keywords typed in each"
for lang in zh-TW en; do
  served build-web/site -- "$py" tests/e2e/walk_endings.py tests/e2e/web_runner.py --lang "$lang" --only typical_play \
    --record-dir "$recordings/web-$lang"
  served build-web/site -- "$py" tests/e2e/walk_endings.py tests/e2e/web_runner.py --lang "$lang" --only typical_play \
    --replay-dir "$recordings/web-$lang"
done
bash tests/e2e/lib/linux_recordings.sh "$recordings/linux"
echo "--- every walk recorded by the Linux edition, replayed in the page"
served build-web/site -- "$py" tests/e2e/walk_endings.py tests/e2e/web_runner.py --jobs "${WEB_WALK_JOBS:-3}" \
  --replay-dir "$recordings/linux"
echo "--- every walk recorded in the page, replayed by the Linux edition"
"$py" tests/e2e/walk_endings.py build-release/rulehorror --replay-dir "$recordings/web"
