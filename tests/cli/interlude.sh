#!/usr/bin/env bash
# `--scene interlude` plays the performance of the stored "CurrentLevels" on the game's own content
# and ends with "Completed" and a next button at (bottom.x, bottom.y + 100), or beside it where a
# figure stands there (the hero in level 2), that flips to level selection in 1 s. Level 1 completes when Hobb's talk is over, level 2 when the hero has answered
# (and stores his answer as "Level3Hide"), level 3 after 8 s, any other level at once.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# taps on the next button at the given times (at x = $x)
x=426
taps() {
    for t in "$@"; do
        printf 't=%s touch-began %s 100\nt=%s touch-ended %s 100\n' "$t" "$x" "$t" "$x"
    done
}
# runs the interlude of level $1 for $2 seconds with the taps in $3 (and more --set options after)
run() {
    local level=$1 seconds=$2 input=$3
    shift 3
    rm -rf "$data/store"
    "$game" --headless --scene interlude --assets "$assets" --data-dir "$data/store" --seconds "$seconds" \
        --set FirstPlay=bool:true --set CurrentLevels=int:"$level" "$@" --input "$input" \
        --trace-scenes --dump-settings --log "$data/log.txt" > "$data/out.txt" 2>/dev/null
}
# the time of the first change to level selection, or nothing
levels_at() { sed -n 's/^\[scene\] levels t=\([0-9.]*\)$/\1/p' "$data/out.txt" | head -1; }
# true when $1 lies within [$2, $3]
within() { awk -v t="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(t != "" && t >= a && t <= b) }'; }

# level 1: Hobb's last piece (about 10 s in) completes; the button is live at once, though it fades
# in only 3 s later
taps 9 12.2 > "$data/in1.txt"
run 1 14 "$data/in1.txt"
grep -qx 'levelsGame/talking/EN/npc10.xml' "$data/log.txt"
grep -qx 'npckey = 63' "$data/log.txt"
within "$(levels_at)" 13.1 13.3

# level 2 without "FlyWar": the hero goes alone, "Level3Hide" becomes false; the hero stands where
# the button would, so it goes to his right
x=676
taps 8 > "$data/in2.txt"
run 2 10 "$data/in2.txt" --set Level3Hide=bool:true
grep -qx 'Level3Hide=bool:false' "$data/out.txt"
grep -qx 'next button at 676,100' "$data/log.txt"
within "$(levels_at)" 9.0 9.1
if grep -q "king's fighting." "$data/log.txt"; then exit 1; fi

# level 2 with "FlyWar": the hero joins the army; the scene completes on his second line, the
# armoured king's call sends the army off; the button leads on once the bubbles are gone
taps 15 > "$data/in3.txt"
run 2 17 "$data/in3.txt" --set FlyWar=bool:true
grep -qx 'Level3Hide=bool:true' "$data/out.txt"
grep -qx 'npckey = 68' "$data/log.txt"
grep -qx 'npckey = 69' "$data/log.txt"
grep -qx "king's fighting." "$data/log.txt"
within "$(levels_at)" 16.0 16.1

# level 3: nothing to press before 8 s, then the button leads on
x=426
taps 7.5 8.5 > "$data/in4.txt"
run 3 10 "$data/in4.txt"
within "$(levels_at)" 9.5 9.6

# levels without a performance complete at once, so their next button still leads on
for level in 4 0 7; do
    taps 0.5 > "$data/in5.txt"
    run "$level" 2 "$data/in5.txt"
    within "$(levels_at)" 1.5 1.6
done
echo "interlude: ok"
