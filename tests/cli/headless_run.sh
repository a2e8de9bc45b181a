#!/usr/bin/env bash
# The headless runner runs a fixed number of frames, keeps --set values in the store under
# --data-dir, prints them with --dump-settings, and refuses bad arguments.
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

# bad arguments exit non-zero and name the argument
if "$game" --headless --frames ten 2> "$data/err.txt"; then exit 1; fi
grep -q 'ten' "$data/err.txt"
echo "headless_run: ok"
