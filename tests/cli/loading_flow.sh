#!/usr/bin/env bash
# The loading scene hands over to the tutorial on a first run (the flip starts at 20.8 s and ends
# at 21.4 s) and to the title screen once "FirstPlay" is stored (the 0.2 s fade starts at 17 s);
# each start stores the device language until the player picks one.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$game" --headless --seconds 22 --data-dir "$data" --lang fr --trace-scenes --dump-settings > "$data/first.txt"
grep -qx '\[scene\] loading t=0' "$data/first.txt"
grep -q '^\[scene\] tutorial t=21\.4' "$data/first.txt"
grep -qx 'currentLanguage=int:5' "$data/first.txt"
grep -qx 'tooEarly=bool:false' "$data/first.txt"

"$game" --headless --seconds 18 --data-dir "$data" --lang it --set FirstPlay=bool:true --trace-scenes \
    --dump-settings > "$data/again.txt"
grep -q '^\[scene\] title t=17\.2' "$data/again.txt"
if grep -q 'tutorial' "$data/again.txt"; then exit 1; fi
grep -qx 'currentLanguage=int:6' "$data/again.txt"

# a tap or the back key on the logos skips to the hand-over; the back key does not end the game
printf 't=2 touch-began 400 500\nt=2.1 touch-ended 400 500\n' > "$data/tap.txt"
"$game" --headless --seconds 4 --data-dir "$data" --set FirstPlay=bool:true --input "$data/tap.txt" \
    --trace-scenes > "$data/tap.out"
grep -q '^\[scene\] title t=2\.2' "$data/tap.out"
printf 't=1 back\nt=3 back\n' > "$data/back.txt"
"$game" --headless --seconds 4 --data-dir "$data" --set FirstPlay=bool:true --input "$data/back.txt" \
    --trace-scenes > "$data/back.out"
grep -q '^\[scene\] title t=1\.2' "$data/back.out"
[ "$(grep -c '^\[scene\]' "$data/back.out")" = 2 ]
# on a first run the farewell of the logos still plays before the tutorial
"$game" --headless --seconds 8 --data-dir "$data/first-tap" --input "$data/tap.txt" --trace-scenes \
    > "$data/first-tap.out" 2>&1
grep -q '^\[scene\] tutorial t=6\.4' "$data/first-tap.out"

# a chosen language is left alone whatever the device says
"$game" --headless --frames 2 --data-dir "$data" --lang pt --set choicedLanguage=bool:true \
    --set currentLanguage=int:10 --dump-settings | grep -qx 'currentLanguage=int:10'
# an unsupported device language keeps the stored number
"$game" --headless --frames 2 --data-dir "$data" --lang pt --set choicedLanguage=bool:false \
    --dump-settings | grep -qx 'currentLanguage=int:10'
echo "loading_flow: ok"
