#!/usr/bin/env bash
# Installs what is missing, then runs every check of every edition: each
# scripts/checks/*.sh in order (each builds what it tests). Stops at the first
# that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
for check in "$root"/scripts/checks/*.sh; do
  echo "==> $(basename "$check")"
  start=$(date +%s)
  bash "$check"
  echo "==> $(basename "$check") passed in $(( $(date +%s) - start )) s"
done
