#!/usr/bin/env bash
# The data folder (data_folder.py): private files, links and folders in the
# way, --record kept off the game's own files, games started together, a
# nearly full disk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/data_folder.py" "$@"
