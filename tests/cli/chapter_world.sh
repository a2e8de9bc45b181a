#!/usr/bin/env bash
# The chapter's world and its dangers, played through the runner on the fixtures in fixtures/world
# (over the game's own assets): a road block knocks the rising hero back; a trigger character talks
# only at a take-off inside its band; a one-time character stands there on the first visit only; a
# judged row picks its dialogue by a stored flag; a level-4 spike throws the hero into the fall; a
# game over in a level-3 story chapter sets the progress back; captions follow the chosen language.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fixtures="$(cd "$(dirname "$0")/fixtures/world" && pwd)"

# a short press on the energy button: the hero jumps straight up from the start
printf 't=1.0 touch-began 732 120\nt=1.2 touch-ended 732 120\n' > "$data/jump.txt"
: > "$data/still.txt"
printf 't=1 back\n' > "$data/back.txt"

run() { # name, data folder, level, chapter, input, then --set options; the log and the store go to $data/name.*
    local name=$1 dir=$2 level=$3 chapter=$4 input=$5
    shift 5
    "$game" --headless --scene chapter --seconds 6 --seed 3 --data-dir "$data/$dir" --assets "$fixtures" \
        --set CurrentLevels=int:"$level" --set CurrentChapter=int:"$chapter" --set heroTalk=int:200 "$@" \
        --input "$data/$input.txt" --log "$data/$name.log" --dump-settings > "$data/$name.out" 2>/dev/null
}
absent() { # pattern, file: fails when a line matches exactly
    if grep -qx "$1" "$2"; then echo "unexpected line '$1' in $2" >&2; exit 1; fi
}
# line number of the first line that is exactly the text, or nothing
at() { grep -nx -m1 "$2" "$1" | cut -d: -f1; }

# 1. level 1 chapter 1: a road block right over the start stops the rising hero
run block block 1 1 jump
grep -qx 'crush = 1' "$data/block.log"

# 2. chapters 2 and 3: Peter is a trigger character; his band holds the take-off in chapter 2 only
run band band 1 2 jump
run aside aside 1 3 jump
for name in band aside; do
    grep -qx 'there is a cursh npc 3.' "$data/$name.log"
    grep -qx 'npc 3 talk cursh is setting.' "$data/$name.log"
done
grep -qx 'crush npc is talking.' "$data/band.log"
absent 'crush npc is talking.' "$data/aside.log"
absent 'crush = 1' "$data/band.log"

# 3. chapter 4: Old Bramble is placed once in the whole game; the second visit finds the stored key
run first once 1 4 still
run second once 1 4 still
grep -qx 'create bool is OneTimeNpc02Dialog01' "$data/first.log"
grep -qx 'create one time npc 2' "$data/first.log"
absent 'non-create one time npc 2' "$data/first.log"
grep -qx 'OneTimeNpc02Dialog01=bool:true' "$data/first.out"
grep -qx 'non-create one time npc 2' "$data/second.log"
absent 'create one time npc 2' "$data/second.log"

# 4. chapter 5: the row's dialogue is 5 once the dog is found, else 4
while read -r name flag dialog; do
    if [ "$flag" = - ]; then run "$name" "$name" 1 5 still; else run "$name" "$name" 1 5 still --set "$flag"; fi
    grep -qx 'npc judge key is findDogThree' "$data/$name.log"
    grep -qx "02 npc joind,dialog is $dialog" "$data/$name.log"
    [ "$(grep -c 'npc joind' "$data/$name.log")" = 1 ]
done <<'EOF'
found findDogThree=bool:true 05
lost  -                      04
EOF

# 5. level 4 chapter 1: with a strong launch the hero rises into the spikes on the floor above, cannot
# land and falls; the fall sequence gives the tip
run stab stab 4 1 jump --set particleParameter=float:1.5
stabbed=$(at "$data/stab.log" 'stab crush.')
tip=$(at "$data/stab.log" 'failed tips is screen num is 1.')
[ -n "$stabbed" ] && [ -n "$tip" ] && [ "$stabbed" -lt "$tip" ]
[ "$(grep -c '^stab crush\.$' "$data/stab.log")" = 1 ]

# 6. level 3 chapter 1 (type 11), no relive: the fall ends the game and sets the progress back to
# level 3's first or seventh chapter; a player who has opened level 4 keeps it
while read -r reached left said; do
    run "back$reached" "back$reached" 3 1 jump --set Chapter=int:"$reached"
    grep -qx 'game is over!' "$data/back$reached.log"
    grep -qx "level 3 chapter is $reached." "$data/back$reached.log"
    grep -qx "Chapter=int:$left" "$data/back$reached.out"
    if [ "$said" = - ]; then
        if grep -q '^level 3 chapter returned' "$data/back$reached.log"; then exit 1; fi
    else
        grep -qx "level 3 chapter returned $said." "$data/back$reached.log"
    fi
done <<'EOF'
26 21 21
28 27 27
33 33 -
EOF

# 7. the pause panel's title caption is read in the chosen language, English for a number the game
# does not have
while read -r language said; do
    run "lang$language" "lang$language" 1 1 back --set currentLanguage=int:"$language" \
        --set choicedLanguage=bool:true --set smoke=bool:true --set particleChoice=int:1
    [ "$(grep -x -A1 'pause title label create no. 61.' "$data/lang$language.log" | tail -n 1)" = "$said" ]
    grep -qx 'summary number is 61' "$data/lang$language.log"
done <<'EOF'
5 language = FRENCH
11 not find language ,set language is ENGLISH
EOF
echo "chapter_world: ok"
