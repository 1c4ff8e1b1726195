#!/usr/bin/env bash
# Lighthouse's mobile audit of the browser edition (accessibility, best
# practices, performance) on the served site folder, with Debian's Chromium:
#   bench/run-lighthouse.sh
# Lighthouse 12.2.3 (the last that runs on Debian's Node 18) is installed
# from bench/lighthouse/package-lock.json into bench/lighthouse/node_modules
# on first use; the tests never need it. The full reports go to
# build-web/lighthouse.report.{html,json}.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j 2 --target site >/dev/null
lh=bench/lighthouse
if ! cmp -s "$lh/package-lock.json" "$lh/node_modules/.installed-lock.json"; then
  (cd "$lh" && npm ci --no-audit --no-fund --loglevel=error >&2 && cp package-lock.json node_modules/.installed-lock.json)
fi
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# Served gzipped, as a real host would serve it.
/usr/bin/python3 bench/serve_gzip.py "$port" build-web/site &
server=$!
profile=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$profile"' EXIT
sleep 1
CHROME_PATH=/usr/bin/chromium "$lh/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/index.html" \
  --quiet --form-factor=mobile --only-categories=accessibility,best-practices,performance \
  --output=json --output=html --output-path=build-web/lighthouse \
  --chrome-flags="--headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync --user-data-dir=$profile"
/usr/bin/python3 - <<'PY'
import json
r = json.load(open("build-web/lighthouse.report.json"))
for key, cat in r["categories"].items():
    print("lighthouse: %-16s %3.0f" % (cat["title"], cat["score"] * 100))
for cat in r["categories"].values():
    for ref in cat["auditRefs"]:
        a = r["audits"][ref["id"]]
        if ref["weight"] and a.get("score") is not None and a["score"] < 1:
            print("lighthouse:   %s: %s (%s)" % (cat["title"], a["title"], a.get("displayValue", a["score"])))
PY
