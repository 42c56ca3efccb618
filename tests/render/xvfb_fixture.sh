#!/usr/bin/env bash
# Test fixture: makes sure the render tests have an X display. With DISPLAY set it records that one;
# otherwise it starts one virtual display (Xvfb picks a free number) and records it and its process id.
# Usage: xvfb_fixture.sh DISPLAY_FILE     (the display goes in DISPLAY_FILE, the pid in DISPLAY_FILE.pid)
set -euo pipefail
file="${1:?usage: xvfb_fixture.sh DISPLAY_FILE}"
rm -f "$file" "$file.pid"

if [ -n "${DISPLAY:-}" ]; then
  echo "$DISPLAY" >"$file"
  echo "xvfb_fixture: using DISPLAY=$DISPLAY"
  exit 0
fi
if ! command -v Xvfb >/dev/null; then
  : >"$file"
  echo "xvfb_fixture: no DISPLAY and no Xvfb; the render tests will skip"
  exit 0
fi

numberFile="$(mktemp)"
trap 'rm -f "$numberFile"' EXIT
# Detached from this script's output, so the test runner does not wait for it.
setsid Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$numberFile" </dev/null >"$file.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  if [ -s "$numberFile" ]; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then
    : >"$file"
    echo "xvfb_fixture: Xvfb stopped at once; the render tests will skip. Its log:"
    cat "$file.log" || true
    exit 0
  fi
  sleep 0.1
done
number="$(tr -dc '0-9' <"$numberFile")"
if [ -z "$number" ]; then
  kill "$pid" 2>/dev/null || true
  : >"$file"
  echo "xvfb_fixture: Xvfb gave no display number; the render tests will skip"
  exit 0
fi
echo "$pid" >"$file.pid"
echo ":$number" >"$file"
echo "xvfb_fixture: started Xvfb :$number (pid $pid)"
