#!/usr/bin/env bash
# The store on disk is what a run reports: a key stored with the wrong type takes the game's own
# later write, and a run whose changes could not be written fails with a message instead of
# printing values the disk does not hold and exiting 0.
set -euo pipefail
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# a float where the game keeps an int: the title screen's own language write replaces it
"$game" --headless --data-dir "$tmp/typed" --scene title --lang fr --frames 30 \
    --set currentLanguage=float:2 --log "$tmp/typed.log" > /dev/null 2>&1
grep -q 'key "currentLanguage" held float; a int write replaces it' "$tmp/typed.log"
grep -q '^currentLanguage=int:' "$tmp/typed/settings.txt"

# a store that cannot be written (its temporary file's place is taken by a folder)
mkdir -p "$tmp/stuck/settings.txt.tmp"
rc=0
"$game" --headless --data-dir "$tmp/stuck" --frames 5 --set K=int:3 --dump-settings \
    > /dev/null 2> "$tmp/err.txt" || rc=$?
[ "$rc" -ne 0 ]
[ "$(grep -c 'could not save' "$tmp/err.txt")" -eq 1 ]
grep -q 'the stored settings could not be written in' "$tmp/err.txt"
echo "settings_store: ok"
