#!/usr/bin/env bash
# A won chapter through the runner, on the game's own level 1: the built-in player climbs chapter 3,
# the newest chapter, collecting coins on the way; the victory unlocks chapter 4, marks chapter 3
# finished, makes the collected coins permanent and adds their value to the level's.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

code=0
"$game" --headless --autoplay --autoplay-max-hold 6 --scene chapter --seconds 100000000 \
    --data-dir "$data/store" --assets "$assets" --set CurrentLevels=int:1 --set CurrentChapter=int:3 \
    --set Chapter=int:3 --set newLevel=bool:true --set heroTalk=int:200 \
    --dump-settings > "$data/out.txt" 2>/dev/null || code=$?
fail() {
    echo "victory: $1 (exit $code)"
    grep -v '^\[autoplay\] press' "$data/out.txt" | tail -30
    exit 1
}
[ "$code" = 0 ] || fail "the chapter was not won"
grep -Eq '^\[autoplay\] won t=[0-9.]+$' "$data/out.txt" || fail "no end buttons"
grep -qx 'Chapter=int:4' "$data/out.txt" || fail "chapter 4 not unlocked"
grep -qx 'Fnish03=bool:true' "$data/out.txt" || fail "chapter 3 not finished"
grep -qx 'newLevel=bool:true' "$data/out.txt" || fail "nothing new to show"
grep -qx 'gameOverNum=int:0' "$data/out.txt" || fail "failures still counted"
mp=$(sed -n 's/^Level01MP=int:\([0-9]*\)$/\1/p' "$data/out.txt")
[ -n "$mp" ] && [ "$mp" -gt 0 ] || fail "no coin value for level 1"
# the coins taken on the winning climb are gone for good
taken=$(grep -c '^lv01Ch03Co[0-9][0-9]=bool:false$' "$data/out.txt" || true)
[ "$taken" -gt 0 ] || fail "no coin made permanent"
echo "victory: ok"
