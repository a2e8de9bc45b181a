#!/usr/bin/env bash
# The mute key (M in the window, "mute" in an input script) switches the sound off and on, stores
# the choice under "muted", and a window started muted says so on the terminal.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

printf 't=0.1 mute\n' > "$data/once.txt"
"$game" --headless --frames 10 --data-dir "$data/store" --input "$data/once.txt" --log "$data/once.log" \
    --dump-settings > "$data/once.out" 2>/dev/null
grep -qx 'muted=bool:true' "$data/once.out"
grep -qx 'audio: muted' "$data/once.log"

# the next window starts muted and says so; pressing the key twice ends where it began
"$game" --frames 2 --data-dir "$data/store" > /dev/null 2> "$data/window.err"
grep -qx 'brindlewick: the sound is muted (M turns it back on)' "$data/window.err"
printf 't=0.1 mute\nt=0.2 mute\n' > "$data/twice.txt"
"$game" --headless --frames 20 --data-dir "$data/store" --input "$data/twice.txt" --log "$data/twice.log" \
    --dump-settings > "$data/twice.out" 2>/dev/null
grep -qx 'muted=bool:true' "$data/twice.out"
[ "$(grep -x 'audio: .*muted' "$data/twice.log" | tr '\n' ' ')" = 'audio: unmuted audio: muted ' ]

# unmuted, a window says nothing about the sound
printf 't=0.1 mute\n' > "$data/off.txt"
"$game" --headless --frames 10 --data-dir "$data/store" --input "$data/off.txt" --dump-settings \
    > "$data/off.out" 2>/dev/null
grep -qx 'muted=bool:false' "$data/off.out"
"$game" --frames 2 --data-dir "$data/store" > /dev/null 2> "$data/quiet.err"
if grep -q 'muted' "$data/quiet.err"; then exit 1; fi
echo "mute_key: ok"
