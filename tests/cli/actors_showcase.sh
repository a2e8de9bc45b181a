#!/usr/bin/env bash
# The actors showcase: scripted touches on its two-button bubble reach the speaking NPC (the key the
# talk posts, the stored "TalkingButtonChoice", the reply that follows), and broken content only
# logs, naming the file.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/where" "$data/quick" "$data/second" "$data/first" "$data/broken" \
    "$data/override/levelsGame/levels" \
    "$data/override/levelsGame/talking/EN"

# where the question's buttons are once they have grown in (the bubble is sized by its text)
"$game" --headless --scene actors --seconds 3 --data-dir "$data/where" --log "$data/where.log" > /dev/null
line=$(grep -m1 'actors: dialog 300 buttons at' "$data/where.log")
read -r x1 y1 x2 y2 < <(sed -E 's/.*at \(([-0-9]+), ([-0-9]+)\) and \(([-0-9]+), ([-0-9]+)\).*/\1 \2 \3 \4/' \
    <<< "$line")

# answers one question with the button at ($2, $3), in the data folder $1, and runs $4 seconds
answer() {
    printf 't=3 touch-began %s %s\nt=3.1 touch-ended %s %s\n' "$2" "$3" "$2" "$3" > "$data/$1/taps.txt"
    "$game" --headless --scene actors --seconds "$4" --data-dir "$data/$1" --input "$data/$1/taps.txt" \
        --log "$data/$1/log.txt" --dump-settings > "$data/$1/out.txt"
}

# the key of the answer line must be the one the NPC posted when its bubble closed
posted_key() {
    local key
    key=$(grep -oE "answered with the $2 button, key [0-9]+" "$data/$1/log.txt" | grep -oE '[0-9]+$')
    grep -q "npckey = $(printf %02d "$key")" "$data/$1/log.txt"
}

# the reply that follows has no buttons and stores "TalkingButtonChoice" true again, so the stored
# answer is read before it starts
answer quick "$x2" "$y2" 4
grep -qx 'TalkingButtonChoice=bool:false' "$data/quick/out.txt"
answer second "$x2" "$y2" 10
grep -q 'actors: dialog 300 answered with the second button, key [0-9]*, TalkingButtonChoice false' \
    "$data/second/log.txt"
grep -q 'botton2 talkTypeTime is' "$data/second/log.txt"
posted_key second second
grep -q 'actors: npc 01 speaks dialog 308' "$data/second/log.txt"
if grep -q 'answered with the first button' "$data/second/log.txt"; then exit 1; fi

answer first "$x1" "$y1" 10
grep -q 'actors: dialog 300 answered with the first button, key [0-9]*, TalkingButtonChoice true' \
    "$data/first/log.txt"
posted_key first first
grep -qx 'TalkingButtonChoice=bool:true' "$data/first/out.txt"
grep -q 'actors: npc 01 speaks dialog 307' "$data/first/log.txt"

# a malformed hero table and dialogue file: the scene logs them by name and runs to the end
printf '<plist><array><dict><key>number</key>' > "$data/override/levelsGame/levels/HEROdetail.xml"
printf 'not a property list' > "$data/override/levelsGame/talking/EN/npc00.xml"
"$game" --headless --scene actors --seconds 4 --data-dir "$data/broken" --assets "$data/override" \
    --log "$data/broken/log.txt" > /dev/null
grep -q '^levelsGame/levels/HEROdetail.xml: malformed' "$data/broken/log.txt"
grep -q '^levelsGame/talking/EN/npc00.xml: malformed' "$data/broken/log.txt"
grep -q 'actors: no actions of hero set 1 in levelsGame/levels/HEROdetail.xml' "$data/broken/log.txt"
grep -q 'actors: npc 01 has no dialog 300 to speak' "$data/broken/log.txt"
echo "actors_showcase: ok"
