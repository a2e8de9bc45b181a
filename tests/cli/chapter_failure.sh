#!/usr/bin/env bash
# A fall in a chapter, played through the runner on the fixtures in fixtures/failure (over the game's
# own assets): in a tip chapter the hero's voice gives a tip, and on the newest chapter the third
# failure shows the help picture; in a relive chapter a relive item buys the way back, and without
# one the game is over.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fixtures="$(cd "$(dirname "$0")/fixtures/failure" && pwd)"

# a short press on the energy button: the hero jumps straight up, misses the floor above and falls
printf 't=1.0 touch-began 732 120\nt=1.2 touch-ended 732 120\n' > "$data/jump.txt"

run() { # name, chapter, then --set options; the log and the stored settings go to $data/name.*
    local name=$1 chapter=$2
    shift 2
    "$game" --headless --scene chapter --seconds 8 --seed 3 --data-dir "$data/$name" --assets "$fixtures" \
        --set CurrentLevels=int:1 --set CurrentChapter=int:"$chapter" --set heroTalk=int:9 "$@" \
        --input "$data/jump.txt" --log "$data/$name.log" --dump-settings > "$data/$name.out" 2>/dev/null
}

# chapter 1 (type 0) is the newest: the third failure counts, gives the help dialogue 230, and that
# dialogue shows the help picture when it closes
run newest 1 --set Chapter=int:1 --set gameOverNum=int:2
grep -qx 'failed tips is screen num is 1.' "$data/newest.log"
grep -qx 'game over times = 3 display the picture.' "$data/newest.log"
grep -qx 'display the picture which pass this chapter.' "$data/newest.log"
grep -qx 'gameOverNum=int:3' "$data/newest.out"
if grep -q 'game is over!' "$data/newest.log"; then exit 1; fi

# on an older chapter the failures are not counted: a tip, nothing more
run older 1 --set Chapter=int:5
grep -qx 'failed tips is screen num is 1.' "$data/older.log"
if grep -q 'gameOverNum=int:[1-9]' "$data/older.out"; then exit 1; fi
if grep -q 'game over times' "$data/older.log"; then exit 1; fi

# chapter 3 (type 2, a random column) with a halved launch, so that the first jump falls short: the
# hero's voice asks; a tap beside the bubble's buttons answers as its first button, yes (the yes button
# itself moves with the random column, so it has no fixed place to tap)
printf 't=1.0 touch-began 732 120\nt=1.2 touch-ended 732 120\nt=5.0 touch-began 426 1000\nt=5.1 touch-ended 426 1000\n' \
    > "$data/jump.txt"
run relive 3 --set relive=bool:true --set reliveItemNumber=int:2 --set particleParameter=float:0.5
grep -qx 'enter relive scene. ' "$data/relive.log"
grep -qx 'relive itme number is 1' "$data/relive.log"
grep -qx 'reliveItemNumber=int:1' "$data/relive.out"
if grep -q 'game is over!' "$data/relive.log"; then exit 1; fi

# with the relive power but no item left, the fall ends the game at once
run spent 3 --set relive=bool:true --set reliveItemNumber=int:0 --set particleParameter=float:0.5
grep -qx 'relive item number < 1 and is 0' "$data/spent.log"
grep -qx 'game is over!' "$data/spent.log"
echo "chapter_failure: ok"
