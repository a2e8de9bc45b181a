#!/usr/bin/env bash
# `--scene chapter` opens the chapter of the stored "CurrentLevels" and "CurrentChapter" and plays it
# headless; without any chapter content it still runs to the end.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fixtures="$(cd "$(dirname "$0")/../game/chapter/fixtures" && pwd)"

"$game" --headless --scene chapter --frames 120 --data-dir "$data" --assets "$fixtures" \
    --set CurrentLevels=int:1 --set CurrentChapter=int:1 --log "$data/log.txt" > /dev/null 2>&1
grep -qx 'loading:levelsGame/levels/level01.xml' "$data/log.txt"
grep -qx 'loading:current chapter is 1' "$data/log.txt"
grep -qx 'loading:levelsGame/levels/Chapter11.xml' "$data/log.txt"
grep -qx 'hero talk number is 0' "$data/log.txt"

# entering chapter 10 of the newest level unlocks level 2 before it is played
"$game" --headless --scene chapter --frames 10 --data-dir "$data" --assets "$fixtures" \
    --set Levels=int:1 --set CurrentChapter=int:10 --dump-settings > "$data/out.txt" 2>/dev/null
grep -qx 'Levels=int:2' "$data/out.txt"

# one jump from the start platform onto the next one, with the game's own sheets: the chapter's
# platforms drawn from a real platform frame, the hero released from the energy button
mkdir -p "$data/assets/levelsGame/levels"
cp "$fixtures/levelsGame/levels/level01.xml" "$data/assets/levelsGame/levels/"
sed 's/plat\.png/valleyNormal.png/g' "$fixtures/levelsGame/levels/Chapter14.xml" \
    > "$data/assets/levelsGame/levels/Chapter14.xml"
printf 't=1.0 touch-began 732 120\nt=1.3 touch-ended 732 120\n' > "$data/jump.txt"
"$game" --headless --scene chapter --seconds 3 --data-dir "$data" --assets "$data/assets" \
    --set CurrentLevels=int:1 --set CurrentChapter=int:4 --set heroTalk=int:9 --input "$data/jump.txt" \
    --log "$data/jump.log" > /dev/null 2>&1
grep -qx 'player is jump normal' "$data/jump.log"

# the real first chapter: a half-second press and release on the energy button lands the hero
# well inside the next platform
assets=$2
printf 't=1.0 touch-began 732 120\nt=1.5 touch-ended 732 120\n' > "$data/first.txt"
"$game" --headless --scene chapter --seconds 4 --data-dir "$data/first" --assets "$assets" \
    --set CurrentLevels=int:1 --set CurrentChapter=int:1 --set heroTalk=int:200 --input "$data/first.txt" \
    --log "$data/first.log" > /dev/null 2>&1
grep -qx 'loading:levelsGame/levels/Chapter11.xml' "$data/first.log"
[ "$(grep -m1 '^player is jump' "$data/first.log")" = 'player is jump normal' ]

# a level the game does not have, or a chapter number no file can carry: logged, and the scene
# goes on, empty
"$game" --headless --scene chapter --frames 60 --data-dir "$data" \
    --set CurrentLevels=int:9 --set CurrentChapter=int:3 --log "$data/log2.txt" > /dev/null 2>&1
grep -q 'key "CurrentLevels": 9 is not a level 1..4' "$data/log2.txt"
"$game" --headless --scene chapter --frames 60 --data-dir "$data" \
    --set CurrentLevels=int:1 --set CurrentChapter=int:2147483647 --log "$data/log3.txt" > /dev/null 2>&1
grep -q 'key "CurrentChapter": 2147483647 is outside -99..99' "$data/log3.txt"
echo "chapter_scene: ok"
