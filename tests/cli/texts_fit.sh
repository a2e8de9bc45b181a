#!/usr/bin/env bash
# Every text of the pause panel (with no power and with one), the gift panel, the game over and the
# victory stays inside its panel in all ten languages: the runner lists each shown text with the box
# its ink takes, its own box and its panel, and no ink leaves either box, and no word is cut.
set -euo pipefail
game=$1
assets=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

run() { # name, language, seconds, input script, then more options; the texts go to $data/name.txt
    local name=$1 language=$2 seconds=$3 input=$4
    shift 4
    printf "$input" > "$data/$name.in"
    "$game" --headless --seconds "$seconds" --data-dir "$data/$name" --assets "$assets" --scene chapter \
        --set FirstPlay=bool:true --set choicedLanguage=bool:true --set currentLanguage=int:"$language" \
        --input "$data/$name.in" --dump-texts "$@" 2>/dev/null | grep '^\[text\]' > "$data/$name.txt" || true
}

for language in 1 2 3 4 5 6 7 8 9 10; do
    # the energy button is at the right, and at the left in Arabic
    x=732
    [ "$language" = 10 ] && x=120
    run "pause-$language" "$language" 4 't=1.5 back\n' --set CurrentLevels=int:1 --set CurrentChapter=int:4 &
    run "power-$language" "$language" 4 't=1.5 back\n' --set CurrentLevels=int:1 --set CurrentChapter=int:4 \
        --set smoke=bool:true --set particleChoice=int:1 &
    # a launch too weak to reach the floor above, in a chapter without relive items: the game is over
    run "over-$language" "$language" 12 "t=3.0 touch-began $x 120\nt=3.2 touch-ended $x 120\nt=6.0 touch-began $x 120\nt=6.2 touch-ended $x 120\n" \
        --set CurrentLevels=int:2 --set CurrentChapter=int:4 --set particleParameter=float:0.4 &
    # the built-in player wins level 1 chapter 4 with coins that pass the first reward: the victory,
    # the score bar and the gift box, opened by a tap
    run "won-$language" "$language" 21 't=19.0 touch-began 426 568\nt=19.1 touch-ended 426 568\n' --autoplay \
        --autoplay-holds 132,162 --set CurrentLevels=int:1 --set CurrentChapter=int:4 --set Chapter=int:4 \
        --set newLevel=bool:true --set heroTalk=int:200 --set Level01MP=int:95 &
    wait
done

python3 - "$data" <<'PY'
import glob, os, re, sys
data = sys.argv[1]
line = re.compile(r'\[text\] box (\S+) (\S+) (\S+) (\S+) ink (\S+) (\S+) (\S+) (\S+) panel (\S+) (\S+) (\S+) (\S+) cut (\d) size (\d+) "(.*)"$')
def inside(a, b, slack=2):
    return a[0] >= b[0] - slack and a[1] >= b[1] - slack and a[0] + a[2] <= b[0] + b[2] + slack and a[1] + a[3] <= b[1] + b[3] + slack
faults, counts = [], {}
for path in sorted(glob.glob(os.path.join(data, '*.txt'))):
    name = os.path.basename(path)[:-4]
    texts = [line.match(l.rstrip('\n')) for l in open(path, encoding='utf-8')]
    if None in texts:
        faults.append(f'{name}: a line the test cannot read')
        continue
    # texts on a panel of their own (the screen's texts are the HUD's counters and bubbles)
    counts[name] = sum(1 for t in texts if float(t.group(11)) < 700)
    for t in texts:
        v = [float(t.group(i)) for i in range(1, 13)]
        box, ink, panel = v[0:4], v[4:8], v[8:12]
        what = f'{name}: "{t.group(15)}" (size {t.group(14)})'
        if ink[2] > 0 and not inside(ink, panel):
            faults.append(f'{what} leaves its panel: ink {ink} panel {panel}')
        if ink[2] > 0 and not inside(ink, box):
            faults.append(f'{what} leaves its own box, cut off: ink {ink} box {box}')
        if t.group(13) == '1':
            faults.append(f'{what} cuts a word')
# each screen shows its panel's texts: the no-power line; the power's title and text; the card's
# three lines; the gift's title, text and close button
wanted = {'pause': 1, 'power': 2, 'over': 3, 'won': 3}
for language in range(1, 11):
    for screen, least in wanted.items():
        got = counts.get(f'{screen}-{language}', 0)
        if got < least:
            faults.append(f'{screen}-{language}: {got} panel texts shown, {least} wanted')
if faults:
    print('\n'.join(faults))
    sys.exit(1)
PY
echo "texts_fit: ok"
