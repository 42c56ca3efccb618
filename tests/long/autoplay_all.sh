#!/usr/bin/env bash
# The built-in player wins all 40 levels of both modes from a fresh data folder: usage autoplay_all.sh GAME
set -euo pipefail
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$1" --headless --autoplay all --data-dir "$data")
echo "$out"
won=$(grep -c " won in " <<<"$out" || true)
[ "$won" -eq 40 ] || { echo "autoplay_all: $won of 40 levels won" >&2; exit 1; }
