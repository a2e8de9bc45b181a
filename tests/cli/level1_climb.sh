#!/usr/bin/env bash
# Every level-1 chapter of screens can be climbed: the built-in player reaches each goal platform
# from the chapter's start with holds a person can make (at most 6 s). The random columns (7, -2,
# -3) take minutes to learn and are climbed by scripts/level-holds instead.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for chapter in 1 2 3 4 5 6 8 9 10 -1; do
    code=0
    "$game" --headless --autoplay --autoplay-max-hold 6 --scene chapter --seconds 100000000 \
        --data-dir "$data/store$chapter" --assets "$assets" --set CurrentLevels=int:1 \
        --set CurrentChapter=int:"$chapter" --set heroTalk=int:200 > "$data/out$chapter.txt" 2>/dev/null ||
        code=$?
    if [ "$code" != 0 ] || ! grep -Eq '^\[autoplay\] goal t=[0-9.]+$' "$data/out$chapter.txt"; then
        echo "level 1, chapter $chapter: not climbed (exit $code)"
        grep '^\[autoplay\]' "$data/out$chapter.txt" | tail -5
        exit 1
    fi
done
echo "level1_climb: ok"
