#!/usr/bin/env bash
# Installs what is missing, builds the browser edition's site folder
# (build-web/site) and serves it on this machine. PORT (default 8000);
# BIND (default 127.0.0.1; 0.0.0.0 lets a phone on the same network in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" web
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j 2 --target site >/dev/null
port=${PORT:-8000}
bind=${BIND:-127.0.0.1}
echo "Open http://127.0.0.1:$port/ in a browser. Ctrl-C stops the server."
exec python3 -m http.server "$port" --bind "$bind" --directory build-web/site
