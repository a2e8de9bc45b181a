#!/usr/bin/env bash
# The whole-game player by touches alone: from a fresh store it skips the logos with a tap, passes
# the tutorial, wins the first chapters and leads on through their end buttons. The built-in
# tutorial player passes the tutorial on its own too, storing the first progress.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$game" --headless --autoplay --scene tutorial --seconds 200 --data-dir "$data/tutorial" \
    --assets "$assets" --dump-settings > "$data/tutorial.txt" 2>/dev/null
grep -Eq '^\[autoplay\] won t=[0-9.]+$' "$data/tutorial.txt"
grep -q '^FirstPlay=bool:true$' "$data/tutorial.txt"
grep -q '^Chapter=int:1$' "$data/tutorial.txt"

"$game" --headless --playthrough --seconds 300 --data-dir "$data/game" --assets "$assets" \
    --dump-settings > "$data/game.txt" 2>/dev/null
for scene in loading tutorial chapter; do
    grep -Eq "^\[playthrough\] scene $scene t=" "$data/game.txt" || { echo "no scene $scene"; exit 1; }
done
grep -Eq '^\[playthrough\] won level 1 chapter 1 t=' "$data/game.txt"
grep -Eq '^\[playthrough\] won level 1 chapter 2 t=' "$data/game.txt"
# the chapters won are stored: the newest unlocked chapter is beyond them
chapter=$(sed -n 's/^Chapter=int://p' "$data/game.txt")
[ "$chapter" -ge 3 ]
# a person standing still taps the characters around them: the ferryman asks for a coin, and the
# answer given is taken once
"$game" --headless --playthrough --seconds 25 --data-dir "$data/ferry" --assets "$assets" --answers 2 \
    --set FirstPlay=bool:true --set Levels=int:1 --set Chapter=int:8 --set tooEarly=bool:false \
    > "$data/ferry.txt" 2>/dev/null
grep -Eq '^\[playthrough\] tap character 4 t=' "$data/ferry.txt" || { echo "the ferryman was not tapped"; exit 1; }
[ "$(grep -c '^\[playthrough\] answer' "$data/ferry.txt")" -eq 1 ] || { echo "one question, one answer"; exit 1; }
grep -Eq '^\[playthrough\] answer 2 t=' "$data/ferry.txt"
echo "playthrough: ok"
