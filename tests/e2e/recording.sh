#!/usr/bin/env bash
# Recordings of the real binary (recording.py): kept beside the collection,
# a run killed halfway, a duel lost by the clock replayed on busy cores,
# damaged recordings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/recording.py" "$1"
