#!/usr/bin/env bash
# Installs the Debian packages the project needs that are missing.
#   setup.sh            every group: what every edition's build and tests need
#   setup.sh linux ...  only the named groups (scripts/packages/<group>.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then
  for f in "$here"/packages/*.txt; do groups+=("$(basename "$f" .txt)"); done
fi
missing=()
for group in "${groups[@]}"; do
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < "$here/packages/$group.txt"
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  apt_opts=(-o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends)
  $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo_cmd apt-get install "${apt_opts[@]}" "${missing[@]}" >&2
fi

# The browser edition's test tool (axe-core), from npm as web/package-lock.json
# pins it; installed again only when the lock file changed.
if [[ " ${groups[*]} " == *" web "* ]]; then
  web="$here/../web"
  if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json"; then
    if ! command -v npm >/dev/null; then
      [ "$(id -u)" -eq 0 ] && sudo_npm="" || sudo_npm="sudo"
      $sudo_npm apt-get -o DPkg::Lock::Timeout=600 update -qq
      DEBIAN_FRONTEND=noninteractive $sudo_npm apt-get -o DPkg::Lock::Timeout=600 install -y -qq npm >&2
    fi
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >&2 && cp package-lock.json node_modules/.installed-lock.json)
  fi
fi
