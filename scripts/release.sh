#!/usr/bin/env bash
# Builds every edition's release files into dist/, then SHA256SUMS:
#   rulehorror_<version>_amd64.deb             the Debian package
#   rulehorror-<version>-linux-x86_64.tar.gz   the Linux edition, installed tree
#   rulehorror-<version>-win64.zip             the Windows edition (once it exists)
#   rulehorror-<version>-web.tar.gz            the browser edition's site (once it exists)
# Only from a tree whose every change is committed, so that what is released
# is a commit. The version is CMake's (project() in CMakeLists.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -n "$(git status --porcelain)" ]; then
  echo "release: the tree has uncommitted changes; commit or stash them first:" >&2
  git status --short >&2
  exit 1
fi
version=$(sed -n 's/^project(rulehorror VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
commit=$(git rev-parse --short HEAD)
# Archive entries dated at the commit, so the same commit gives the same tarball.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
echo "release: rulehorror $version from $commit"

bash "$root/scripts/setup.sh" linux package
rm -rf dist
mkdir dist

# tar_dir FOLDER NAME: FOLDER as dist/NAME.tar.gz, its entries under NAME/.
tar_dir() {
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    --transform "s,^\\.,$2," -C "$1" -cf - . | gzip -9n >"dist/$2.tar.gz"
}

# --- Linux: the Debian package and a tarball of the installed tree.
release_linux() {
  echo "==> Linux edition"
  rm -rf build-dist
  bash scripts/package-linux.sh build-dist DEB >/dev/null
  cp build-dist/rulehorror_"${version}"_*.deb dist/
  rm -rf build-dist/stage
  cmake --install build-dist --prefix build-dist/stage --strip >/dev/null
  tar_dir build-dist/stage "rulehorror-$version-linux-$(uname -m)"
}

# --- Windows: the console edition cross-built with mingw-w64, as a zip.
release_windows() {
  if [ ! -d src/platform/windows ]; then
    echo "==> Windows edition: not in this tree, skipped"
    return
  fi
  echo "==> Windows edition"
  bash scripts/setup.sh windows
  cmake --preset windows >/dev/null
  cmake --build build-windows -j2 >/dev/null
  rm -f build-windows/rulehorror-*.zip
  (cd build-windows && cpack -G ZIP >/dev/null)
  cp build-windows/rulehorror-"$version"-*.zip dist/
}

# --- Browser: the static site built with emscripten, as a tarball.
release_web() {
  if [ ! -d src/platform/web ]; then
    echo "==> browser edition: not in this tree, skipped"
    return
  fi
  echo "==> browser edition"
  bash scripts/setup.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j2 --target site >/dev/null
  tar_dir build-web/site "rulehorror-$version-web"
}

release_linux
release_windows
release_web

# Every file carries the one version, then the checksums of all of them.
for f in dist/*; do
  case $(basename "$f") in
    *"$version"*) ;;
    *) echo "release: $f does not carry the version $version" >&2; exit 1 ;;
  esac
done
(cd dist && sha256sum -- * >SHA256SUMS)
echo "==> dist/"
(cd dist && stat -c "%s %n" -- *)
