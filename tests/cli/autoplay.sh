#!/usr/bin/env bash
# `--autoplay` climbs a chapter with the energy button alone, learning one hold per screen by
# replaying the chapter from its start; it proves the fixture's first chapter winnable, prints the
# helper's hold times, and gives up on the second one, which no hold can climb.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fixtures="$(cd "$(dirname "$0")/fixtures/autoplay" && pwd)"

play() { # chapter, output file; prints the exit code
    local code=0
    "$game" --headless --autoplay --scene chapter --seconds 100000 --data-dir "$data/store$1" \
        --assets "$fixtures" --set CurrentLevels=int:1 --set CurrentChapter=int:"$1" \
        --log "$data/log$1.txt" > "$2" 2>/dev/null || code=$?
    echo "$code"
}

code=$(play 1 "$data/win.txt")
[ "$code" = 0 ] || { echo "autoplay: chapter 1 exited with $code"; cat "$data/win.txt"; exit 1; }
grep -Eq '^\[autoplay\] goal t=[0-9.]+$' "$data/win.txt"
# two presses, one per screen, each a hold found by retrying (hold 0 misses the first spring)
[ "$(grep -c '^\[autoplay\] press ' "$data/win.txt")" = 2 ]
! grep -q 'press 1 on screen 1: hold 0 frames' "$data/win.txt"
grep -Eq '^\[autoplay\] firsttime=[0-9]+\.[0-9]{3} secondtime=[0-9]+\.[0-9]{3} tries=[0-9]+$' "$data/win.txt"
! grep -q 'firsttime=0.000' "$data/win.txt"

# the same run twice gives the same climb: retries replay the chapter exactly
code=$(play 1 "$data/again.txt")
[ "$code" = 0 ]
cmp -s <(grep '^\[autoplay\]' "$data/win.txt") <(grep '^\[autoplay\]' "$data/again.txt")

# holds given on the command line are played as they are and never tried again: only the second
# press is learned, and it is the same as in the free climb
first=$(sed -n 's/^\[autoplay\] holds=\([0-9]*\),.*/\1/p' "$data/win.txt")
"$game" --headless --autoplay --autoplay-holds "$first" --scene chapter --seconds 100000 \
    --data-dir "$data/given" --assets "$fixtures" --set CurrentLevels=int:1 --set CurrentChapter=int:1 \
    > "$data/given.txt" 2>/dev/null
! grep -q '^\[autoplay\] press 1 ' "$data/given.txt"
cmp -s <(grep '^\[autoplay\] press 2 ' "$data/win.txt" | sed 's/ after .*//') \
    <(grep '^\[autoplay\] press 2 ' "$data/given.txt" | sed 's/ after .*//')
grep -q '^\[autoplay\] goal' "$data/given.txt"
code=0
"$game" --headless --autoplay --autoplay-holds 3,x --scene chapter > /dev/null 2>&1 || code=$?
[ "$code" = 2 ]

code=$(play 2 "$data/lose.txt")
[ "$code" = 3 ] || { echo "autoplay: chapter 2 exited with $code"; cat "$data/lose.txt"; exit 1; }
grep -Eq '^\[autoplay\] stuck t=[0-9.]+$' "$data/lose.txt"
! grep -q '^\[autoplay\] goal' "$data/lose.txt"
echo "autoplay: ok"
