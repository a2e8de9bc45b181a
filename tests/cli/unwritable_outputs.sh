#!/usr/bin/env bash
# What a run was asked to write and could not is a failed run, with a message: a screenshot on a
# full disk (/dev/full), a screenshot whose time the run never reaches, one of the periodic
# screenshots, a log file on a full disk. Never an exit 0 with nothing said.
set -euo pipefail
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failed() {
    local expect=$1
    shift
    local rc=0
    timeout 120 "$game" --data-dir "$tmp/data" "$@" > /dev/null 2> "$tmp/err.txt" || rc=$?
    if [ "$rc" -eq 0 ] || [ "$rc" -ge 124 ]; then
        echo "unwritable_outputs: $* exited $rc" >&2
        cat "$tmp/err.txt" >&2
        exit 1
    fi
    grep -qF -- "$expect" "$tmp/err.txt" || { echo "unwritable_outputs: $*: no \"$expect\" in:" >&2; cat "$tmp/err.txt" >&2; exit 1; }
}

failed "could not write the screenshot /dev/full" --frames 2 --screenshot /dev/full
failed "png /dev/full: cannot write" --frames 2 --screenshot /dev/full
failed "the run ended at 1 s, before the screenshot's time (--at 10); no screenshot written" \
    --seconds 1 --at 10 --screenshot "$tmp/late.png"
[ ! -e "$tmp/late.png" ]
mkdir -p "$tmp/every/shot-000001.png"
failed "could not write the screenshot $tmp/every/shot-000001.png" --seconds 0.5 --screenshot-every 0.2 \
    --screenshot-dir "$tmp/every"
[ -s "$tmp/every/shot-000002.png" ] # the game went on
failed "log: cannot write \"/dev/full\"" --headless --frames 60 --scene chapter --set CurrentLevels=int:1 \
    --set CurrentChapter=int:1 --log /dev/full

# the same runs with somewhere to write succeed
"$game" --data-dir "$tmp/data" --frames 2 --screenshot "$tmp/shot.png" --log "$tmp/run.log" 2> /dev/null
[ -s "$tmp/shot.png" ] && [ -s "$tmp/run.log" ]
echo "unwritable_outputs: ok"
