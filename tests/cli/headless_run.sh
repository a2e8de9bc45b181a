#!/usr/bin/env bash
# The headless runner runs a fixed number of frames, keeps --set values in the store under
# --data-dir, prints them with --dump-settings, prints the cost of drawing with --stats, and refuses
# bad arguments.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$game" --headless --frames 600 --data-dir "$data" \
    --set FirstPlay=bool:true --set CurrentChapter=int:-15 --set particleSpeed=float:0.5 \
    --dump-settings > "$data/out.txt"

grep -qx 'FirstPlay=bool:true' "$data/out.txt"
grep -qx 'CurrentChapter=int:-15' "$data/out.txt"
grep -qx 'particleSpeed=float:0.5' "$data/out.txt"
# the values are in the store file itself, not only in memory
grep -rq 'CurrentChapter' "$data" --exclude=out.txt

# a second run sees them without --set
"$game" --headless --frames 1 --data-dir "$data" --dump-settings | grep -qx 'CurrentChapter=int:-15'

# --stats prints one line per second of frames: 150 frames give two (the first frame starts the
# clock); with --frames it draws offscreen, so a chapter costs draw calls and fills the screen
"$game" --stats --frames 150 --data-dir "$data" --scene chapter --set CurrentLevels=int:1 \
    --set CurrentChapter=int:1 2>/dev/null > "$data/stats.txt"
[ "$(grep -c '^\[stats\] ' "$data/stats.txt")" = 2 ]
grep -Eq '^\[stats\] t=[0-9.]+ frames/s [0-9.]+ draw calls [0-9.]+ screens filled [0-9.]+ frame cpu [0-9.]+ ms$' "$data/stats.txt"
if grep -Eq 'draw calls 0\.0 |screens filled 0\.00 ' "$data/stats.txt"; then exit 1; fi

# bad arguments exit non-zero and name the argument
if "$game" --headless --frames ten 2> "$data/err.txt"; then exit 1; fi
grep -q 'ten' "$data/err.txt"
echo "headless_run: ok"
