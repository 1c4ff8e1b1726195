#!/usr/bin/env bash
# Builds the Linux edition for release in BUILD_DIR (optimised, with Debian's
# hardening flags, stripped) and packs it with each CPack generator named:
#   package-linux.sh BUILD_DIR DEB TGZ
# The packages are left in BUILD_DIR; their paths are printed, one a line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRULEHORROR_WERROR=ON \
    -DRULEHORROR_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j2 --target rulehorror rulehorror_docs >/dev/null
rm -f "$build"/*.deb "$build"/*.tar.gz
for generator in "$@"; do
  (cd "$build" && cpack -G "$generator" >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
done
ls "$build"/*.deb "$build"/*.tar.gz 2>/dev/null || true
