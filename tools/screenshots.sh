#!/bin/sh
# Draws the README's pictures of the front end into docs/ with the release build, under Xvfb when no
# display is set. Taps are scripted in window pixels at 1280x720.
set -eu
cd "$(dirname "$0")/.."
game=build/release/game
[ -x "$game" ] || { echo "build the release preset first (./run --help)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # shot FILE FRAME SCRIPT-TEXT GAME-ARGS...
  file=$1 frame=$2 script=$3
  shift 3
  printf '%b' "$script" > "$work/script.txt"
  rm -rf "$work/data"
  if [ -n "${DISPLAY:-}" ]; then run=""; else run="xvfb-run -a -s '-screen 0 1280x720x24'"; fi
  eval "$run" '"$game"' --data-dir '"$work/data"' --input-script '"$work/script.txt"' \
    --screenshot '"docs/$file"' --at-frame "$frame" '"$@"' > /dev/null 2>&1
  echo "docs/$file"
}

shot menu.png 60 "" --scene MainMenu
shot gun-panel.png 150 "20 down 0 470 263\n21 up 0 470 263\n" --scene MainMenu --set-pref LevelOpen1=11
shot bow-panel.png 150 "20 down 0 810 263\n21 up 0 810 263\n" --scene MainMenu --set-pref LevelOpen=16
shot gun-grid.png 150 "" --scene "Mission 2" --set-pref LevelOpen1=7
shot bow-grid.png 150 "" --scene "Mission 1" --set-pref LevelOpen=14
shot level-loading.png 300 "100 down 0 280 352\n101 up 0 280 352\n" --scene "Mission 2"
# Mid-play, as the built-in player shoots: a gun level's bottles breaking, a bow level's flying birds.
shot gameplay.png 1665 "" --autoplay gun:2 --set-pref LevelOpen1=2
shot gameplay-bow.png 1720 "" --autoplay bow:16 --set-pref LevelOpen=16
# The scoped rifle (headless, so the frames are the same every run): behind the scope, and its winning shot
# followed in bullet time.
shot scope.png 1840 "" --headless --autoplay gun:16 --set-pref LevelOpen1=16 --set-pref Gun=3 --set-pref bulletcam=1
shot bullet-time.png 1990 "" --headless --autoplay gun:16 --set-pref LevelOpen1=16 --set-pref Gun=3 --set-pref bulletcam=1
