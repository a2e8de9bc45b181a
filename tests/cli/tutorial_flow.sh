#!/usr/bin/env bash
# The first-play tutorial from the command line, with scripted touches on its jump control (at the
# bottom + (215, 120)): the control takes a press only once it shows (8.5 s in); a lift within the
# hole's sweep (1.6 s) fails at once with text 6 and stores "tooEarly"; a lift during the hero's
# first line falls with text 8, one long after his "Now!" with text 9; a lift a while after the
# "Now!" reaches the goal and stores the first progress, and the next button opens the first chapter.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --scene tutorial "$@" 2>/dev/null; }
# a press on the control at $1 and its lift at $2
hold() { printf 't=%s touch-began 641 120\nt=%s touch-ended 641 120\n' "$1" "$2"; }
# how many near-white pixels a screenshot has in the band of the failure texts, 30 design units above
# and below the screen's centre: the failure texts are white over the dark lose picture (the shots are
# taken at half size, which is plenty to tell)
white() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data, pos, idat = open(sys.argv[1], "rb").read(), 8, b""
while pos < len(data):
    n, = struct.unpack(">I", data[pos:pos + 4]); kind = data[pos + 4:pos + 8]; chunk = data[pos + 8:pos + 8 + n]; pos += 12 + n
    if kind == b"IHDR": w, h, depth, color = struct.unpack(">IIBB", chunk[:10])
    elif kind == b"IDAT": idat += chunk
bpp = {2: 3, 6: 4}[color]; raw = zlib.decompress(idat); stride = w * bpp; prev = bytearray(stride); count = 0
top, bottom = h // 2 - h // 38, h // 2 + h // 38
for r in range(bottom):
    f = raw[r * (stride + 1)]; line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0; b = prev[i]; c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = line
    if r >= top:
        count += sum(1 for x in range(w) if min(line[x * bpp:x * bpp + 3]) > 235)
print(count)
PY
}
has() { grep -qx "$1" "$2"; }
lacks() { if grep -qx "$1" "$2"; then echo "unexpected: $1 in $2"; exit 1; fi; }

# a press and lift before the control shows are nobody's; the press at 9 s is the one taken, and
# its lift 1 s later is too early
{ printf 't=7 touch-began 641 120\nt=7.5 touch-ended 641 120\n'; hold 9 10; } > "$data/early.txt"
run --headless --seconds 12 --data-dir "$data/early" --input "$data/early.txt" --log "$data/early.log" \
    --dump-settings > "$data/early.out"
[ "$(grep -c '^jump btn is pressed\.$' "$data/early.log")" = 1 ]
has 'tooEarly=bool:true' "$data/early.out"
lacks 'FirstPlay=bool:true' "$data/early.out"
run --size 426x568 --seconds 12.5 --data-dir "$data/early-shot" --input "$data/early.txt" --screenshot "$data/early.png" --at 12 \
    > /dev/null
[ "$(white "$data/early.png")" -gt 150 ]
# before any lift the band is dark: the texts are what the count sees
run --size 426x568 --seconds 10.5 --data-dir "$data/none-shot" --screenshot "$data/none.png" --at 10 > /dev/null
[ "$(white "$data/none.png")" -lt 20 ]

# a lift during the hero's first line falls (text 8) and stores "tooEarly"; one long after his "Now!"
# falls as well (text 9) and stores nothing
for case in "8 12 true" "9 20 false"; do
    set -- $case
    hold 9 "$2" > "$data/fall$1.txt"
    run --headless --seconds 26 --data-dir "$data/fall$1" --input "$data/fall$1.txt" --dump-settings \
        > "$data/fall$1.out"
    lacks 'FirstPlay=bool:true' "$data/fall$1.out"
    if [ "$3" = true ]; then has 'tooEarly=bool:true' "$data/fall$1.out"; else lacks 'tooEarly=bool:true' "$data/fall$1.out"; fi
    run --size 426x568 --seconds 26.5 --data-dir "$data/fall$1-shot" --input "$data/fall$1.txt" --screenshot "$data/fall$1.png" \
        --at 26 > /dev/null
    [ "$(white "$data/fall$1.png")" -gt 150 ]
done

# a touch that begins beside the control and ends on it jumps nowhere
printf 't=9 touch-began 100 700\nt=9.2 touch-moved 641 120\nt=9.4 touch-ended 641 120\n' > "$data/beside.txt"
run --headless --seconds 20 --data-dir "$data/beside" --input "$data/beside.txt" --dump-settings > "$data/beside.out"
lacks 'FirstPlay=bool:true' "$data/beside.out"
lacks 'tooEarly=bool:true' "$data/beside.out"

# six seconds of holding reach the goal: the first progress is stored, over whatever was there
# (level selection's first-visit values too: it never sees this player's first visit), and the next
# button (bottom + (0, 100)) opens the first chapter
hold 9 15 > "$data/win.txt"
run --headless --seconds 33 --data-dir "$data/win" --input "$data/win.txt" --set Levels=int:3 \
    --set newLevel=bool:false --set renweChapter=int:4 --dump-settings > "$data/win.out"
for line in FirstPlay=bool:true CurrentChapter=int:1 CurrentLevels=int:1 Levels=int:1 Chapter=int:1 \
    Level01MP=int:0 Level02MP=int:0 Level03MP=int:0 Level04MP=int:0 Level05MP=int:0 gameOverNum=int:0 \
    newLevel=bool:true EnteredBlackHole=bool:true renweChapter=int:0; do
    has "$line" "$data/win.out"
done
lacks 'tooEarly=bool:true' "$data/win.out"
printf 't=34 touch-began 426 100\nt=34.1 touch-ended 426 100\n' >> "$data/win.txt"
run --headless --seconds 35 --data-dir "$data/next" --input "$data/win.txt" --trace-scenes > "$data/next.out"
grep -q '^\[scene\] chapter t=34\.' "$data/next.out"
echo "tutorial_flow: ok"
