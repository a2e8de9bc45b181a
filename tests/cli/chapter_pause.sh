#!/usr/bin/env bash
# The back key in a chapter opens the pause panel and closes it again; the chapter keeps the key, so
# the run goes on. While the panel is open a press on the energy button does nothing; once it is
# closed the same press jumps and lands.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fixtures="$(cd "$(dirname "$0")/../game/chapter/fixtures" && pwd)"

# chapter 4 of the chapter fixtures, with platforms drawn from a frame of the game's own sheets
mkdir -p "$data/assets/levelsGame/levels"
cp "$fixtures/levelsGame/levels/level01.xml" "$fixtures/levelsGame/levels/ENsummary.xml" \
    "$data/assets/levelsGame/levels/"
sed 's/plat\.png/valleyNormal.png/g' "$fixtures/levelsGame/levels/Chapter14.xml" \
    > "$data/assets/levelsGame/levels/Chapter14.xml"

run() { # name, input script
    printf "$2" > "$data/$1.txt"
    "$game" --headless --scene chapter --seconds 4 --data-dir "$data/$1" --assets "$data/assets" \
        --set CurrentLevels=int:1 --set CurrentChapter=int:4 --set heroTalk=int:9 --set smoke=bool:true --set particleChoice=int:1 \
        --input "$data/$1.txt" --log "$data/$1.log" --trace-scenes > "$data/$1.out" 2>&1
}

# open only: the panel shows the chosen power's title (smoke, owned), and the press is not taken
run open 't=1.5 back\nt=2.5 touch-began 732 120\nt=2.7 touch-ended 732 120\n'
grep -qx 'pause title label create no. 61.' "$data/open.log"
if grep -q '^player is jump' "$data/open.log"; then exit 1; fi

# open and close: the jump control is back
run closed 't=1.5 back\nt=2.0 back\nt=2.5 touch-began 732 120\nt=2.7 touch-ended 732 120\n'
grep -qx 'pause title label create no. 61.' "$data/closed.log"
grep -q '^player is jump' "$data/closed.log"
# the key never left the chapter
[ "$(grep -c '^\[scene\]' "$data/closed.out")" = 2 ]
echo "chapter_pause: ok"
