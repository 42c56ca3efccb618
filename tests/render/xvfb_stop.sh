#!/usr/bin/env bash
# Test fixture cleanup: stops the virtual display that xvfb_fixture.sh started (only that process).
# Usage: xvfb_stop.sh DISPLAY_FILE
set -euo pipefail
file="${1:?usage: xvfb_stop.sh DISPLAY_FILE}"
if [ -s "$file.pid" ]; then
  pid="$(tr -dc '0-9' <"$file.pid")"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    echo "xvfb_stop: stopped Xvfb (pid $pid)"
  fi
fi
rm -f "$file" "$file.pid" "$file.log"
