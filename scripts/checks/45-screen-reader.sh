#!/usr/bin/env bash
# The page heard through a real screen reader: Orca on a private desktop
# (Xvfb, a D-Bus session, the accessibility bus, speech-dispatcher without a
# sound card) reads the site in Firefox ESR, and in Chromium where Chromium
# shows its page to the accessibility bus here; keys go in as X key events.
# What Orca said is kept, with screenshots, in the folder printed at the end
# (SCREEN_READER_OUT to choose it).
#   45-screen-reader.sh [build|test]   one step: the site built, or heard
# steps: build test
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
py=/usr/bin/python3  # Debian's, which has Orca's own modules
for tool in Xvfb dbus-daemon orca speech-dispatcher xdotool xwd firefox-esr; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: the screen reader check needs $tool (bash scripts/setup.sh screenreader browsers)"
    exit 0
  fi
done
step=${1:-all}
# The site as 40-web.sh builds it (nothing new to do when it is built).
if [ "$step" != test ]; then
  cmake --preset web >/dev/null
  cmake --build --preset web -j 2 --target site
fi
[ "$step" != build ] || exit 0
# One Orca a machine: a second refuses to start, whatever its session. Two
# test commands at once take their turns here.
exec 9>"${TMPDIR:-/tmp}/rulehorror-screen-reader.lock"
flock 9
out=${SCREEN_READER_OUT:-$(mktemp -d -t rulehorror-screen-reader-XXXXXX)}
"$py" tests/e2e/screen_reader.py --site build-web/site --out "$out"
