#!/usr/bin/env bash
# The title screen, driven by scripted touches: the language panel marks and stores the device
# language until the player picks one, stores the player's pick (kept across runs), leaves an
# unsupported device language unstored; while it is open a tap between its rows does not press
# start; the back key closes it, and with it closed the back key ends the game. Swipes that begin
# on the hero pick his gestures.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

settings=(426 350)  # the settings button, under the Russian row of the open panel
close=(566 848)     # the panel's close button
start=(426 568)     # the start button, under the panel's middle rows

run() { # name, input script, more options...
    local name=$1 script=$2
    shift 2
    printf "$script" > "$data/$name.in"
    "$game" --headless --scene title --seconds 6 --data-dir "$data/$name" --input "$data/$name.in" \
        --log "$data/$name.log" --trace-scenes --dump-settings "$@" > "$data/$name.out" 2> "$data/$name.err"
}
tap() { # time, x, y
    printf 't=%s touch-began %s %s\\nt=%s touch-ended %s %s\\n' "$1" "$2" "$3" "$(awk "BEGIN { print $1 + 0.1 }")" "$2" "$3"
}

# no choice yet: opening the panel stores the device language (French) without making a choice
run device "$(tap 1.5 "${settings[@]}")" --lang fr
grep -qx 'currentLanguage=int:5' "$data/device.out"
if grep -q '^choicedLanguage' "$data/device.out"; then exit 1; fi

# an unsupported device language is marked as English but stores nothing
run unsupported "$(tap 1.5 "${settings[@]}")" --lang pt
if grep -q 'Language=' "$data/unsupported.out"; then exit 1; fi

# the player picks Russian, closes the panel with the back key, and the next back key ends the
# game (the tap on the hero after it never comes); the pick is stored and kept for the next run
run chosen "$(tap 1.5 "${settings[@]}")$(tap 2 "${settings[@]}")t=2.5 back\nt=3 back\n$(tap 4 426 250)" --lang fr
grep -qx 'choicedLanguage=bool:true' "$data/chosen.out"
grep -qx 'currentLanguage=int:8' "$data/chosen.out"
if grep -q 'touch began.' "$data/chosen.log"; then exit 1; fi
"$game" --headless --frames 2 --data-dir "$data/chosen" --lang it --dump-settings > "$data/again.out" 2>&1
grep -qx 'currentLanguage=int:8' "$data/again.out"

# a tap between two rows of the open panel is not a press of start; once closed, start is
run blocked "$(tap 1.5 "${settings[@]}")$(tap 2 426 525)$(tap 2.5 426 575)$(tap 3 "${close[@]}")$(tap 4 "${start[@]}")"
if grep -q '^\[scene\] levels t=[23]\.' "$data/blocked.out"; then exit 1; fi
grep -q '^\[scene\] levels t=4\.' "$data/blocked.out"

# the hero's gestures: a tap waves, sideways turns, up dances, down sits; a touch that begins off
# him and ends on him does nothing
run gestures "$(tap 1 426 250)t=2 touch-began 426 250\nt=2.2 touch-ended 760 280\nt=3 touch-began 426 250\nt=3.2 touch-ended 440 760\nt=4 touch-began 426 250\nt=4.2 touch-ended 420 40\nt=5 touch-began 100 250\nt=5.2 touch-ended 426 250\n"
[ "$(grep -c '^touch began\.$' "$data/gestures.log")" = 5 ]
[ "$(grep -c '^touch inside player\.$' "$data/gestures.log")" = 4 ]
grep -x 'player->.*' "$data/gestures.log" | tr '\n' ' ' > "$data/gestures.txt"
[ "$(cat "$data/gestures.txt")" = 'player->setWave player->setRotate player->setGetDown player->setSitDown ' ]
grep -qx 'start touch x is 100.00,y is 250.00' "$data/gestures.log"
echo "title_screen: ok"
