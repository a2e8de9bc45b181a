#!/usr/bin/env bash
# Level 1 teaches the hold step by step. The window of a chapter is the set of first-press holds
# (0 to 7 s in tenths, played by the built-in player as given) that climb its first screen:
# chapter 1 is climbed with a plain press, chapter 2 only with a held one but with a wide window,
# chapter 3 with a window a first-time player meets within two tries, and no stretch of good holds
# in level 1 is narrower than 0.4 s (a stretch cut off by the 7 s end of the measure aside). The
# random column (chapter 7) is drawn anew on every entry and is left out.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export game assets data
probe() { # chapter, tenths -> prints "chapter tenths good|bad"
    local chapter=$1 tenths=$2 out
    out=$("$game" --headless --autoplay --autoplay-holds $((tenths * 6)) --scene chapter \
        --seconds $((tenths / 10 + 14)) --data-dir "$data/s$chapter-$tenths" --assets "$assets" \
        --set CurrentLevels=int:1 --set CurrentChapter=int:"$chapter" --set heroTalk=int:200 2>/dev/null || true)
    if grep -q 'did not repeat\|stuck' <<< "$out"; then echo "$chapter $tenths bad"; else echo "$chapter $tenths good"; fi
}
export -f probe
for chapter in 1 2 3 4 5 6 8 9 10; do
    for tenths in $(seq 0 70); do echo "$chapter $tenths"; done
done | xargs -P 4 -n 2 bash -c 'probe "$0" "$1"' > "$data/probes.txt"

python3 - "$data/probes.txt" <<'PY'
import sys
good = {}
for line in open(sys.argv[1]):
    chapter, tenths, verdict = line.split()
    good.setdefault(int(chapter), set())
    if verdict == 'good':
        good[int(chapter)].add(int(tenths))
def spans(ticks):
    out, start = [], None
    for t in range(72):
        if t in ticks and start is None:
            start = t
        if t not in ticks and start is not None:
            out.append((start, t - 1))
            start = None
    return out
failures = []
for chapter in sorted(good):
    s = spans(good[chapter])
    print(f'chapter {chapter}: ' + (', '.join(f'{a / 10:.1f}-{b / 10:.1f}' for a, b in s) or 'none'))
    if not s:
        failures.append(f'chapter {chapter}: no hold climbs the first screen')
    for a, b in s:
        if b - a < 4 and b < 70:
            failures.append(f'chapter {chapter}: the window {a / 10:.1f}-{b / 10:.1f} s is narrower than 0.4 s')
one, two, three = spans(good[1]), spans(good[2]), spans(good[3])
if not one or one[0][0] != 0:
    failures.append('chapter 1: a plain press (no hold) does not climb')
if any(t in good[2] for t in range(0, 6)):
    failures.append('chapter 2: a press of half a second or less climbs: it teaches no hold')
if not any(b - a >= 15 for a, b in two):
    failures.append('chapter 2: no window of 1.5 s or more')
if not any(b - a >= 8 for a, b in three):
    failures.append('chapter 3: no window of 0.8 s or more')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
PY
echo "level1_windows: ok"
