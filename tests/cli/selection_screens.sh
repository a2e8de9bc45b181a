#!/usr/bin/env bash
# Level selection and chapter selection, driven by scripted taps: first-visit defaults (which never
# take back an unlocked level or chapter), locked buttons that do nothing, the way on to the chapter
# and back to the title, the marker over the newest chapter and the signs over unfinished ones (read
# from screenshots), the once-only tenth chapter, the hidden-chapter button, level 3 before the
# interlude, and the mirrored grid of the right-to-left language.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" "$@" 2>/dev/null; }
# taps: "T X Y" per argument, each a touch down and, 0.05 s later, up
taps() {
    for t in "$@"; do
        set -- $t
        printf 't=%s touch-began %s %s\nt=%s touch-ended %s %s\n' "$1" "$2" "$3" "$(awk "BEGIN { print $1 + 0.05 }")" "$2" "$3"
    done
}
# the colour at design point (X, Y) of a screenshot: "R G B"
pixel() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
path, x, y = sys.argv[1], int(float(sys.argv[2])), 1136 - int(float(sys.argv[3]))
data, pos, idat = open(path, "rb").read(), 8, b""
while pos < len(data):
    n, = struct.unpack(">I", data[pos:pos + 4]); kind = data[pos + 4:pos + 8]; chunk = data[pos + 8:pos + 8 + n]; pos += 12 + n
    if kind == b"IHDR": w, h, depth, color = struct.unpack(">IIBB", chunk[:10])
    elif kind == b"IDAT": idat += chunk
bpp = {2: 3, 6: 4}[color]; raw = zlib.decompress(idat); stride = w * bpp; prev = bytearray(stride)
for r in range(y + 1):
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
print(*prev[x * bpp:x * bpp + 3])
PY
}
# the marker (the hero's head) shows its ink eyes 6 left of and 2 below its centre, 64 above the button
marked() { set -- $(pixel "$1" $(($2 - 6)) $(($3 + 62))); [ $(($1 + $2 + $3)) -lt 200 ]; }
# the sign is a plum badge with a hollow star: its centre, 64 above the button, is plum
signed() { set -- $(pixel "$1" "$2" $(($3 + 64))); [ "$1" -ge 90 ] && [ "$1" -le 125 ] && [ "$2" -ge 50 ] && [ "$2" -le 80 ] && [ "$3" -ge 110 ]; }

# level selection: a fresh game gets its starting progress
run --headless --scene levels --frames 3 --data-dir "$data/fresh" --dump-settings > "$data/fresh.txt"
for line in FirstPlay=bool:true CurrentChapter=int:1 CurrentLevels=int:1 Levels=int:1 Chapter=int:1 \
    Level01MP=int:0 Level02MP=int:0 Level03MP=int:0 Level04MP=int:0 newLevel=bool:true gameOverNum=int:0 \
    EnteredBlackHole=bool:true renweChapter=int:0; do
    grep -qx "$line" "$data/fresh.txt"
done
# ... but never loses a level or chapter already unlocked
run --headless --scene levels --frames 3 --data-dir "$data/kept" --set Levels=int:2 --set Chapter=int:15 \
    --dump-settings > "$data/kept.txt"
grep -qx 'Levels=int:2' "$data/kept.txt"
grep -qx 'Chapter=int:15' "$data/kept.txt"
grep -qx 'FirstPlay=bool:true' "$data/kept.txt"

# the locked level 2 does nothing; level 1 opens its chapters, where the locked chapter 4 does
# nothing and chapter 3 opens the chapter
taps "0.3 426 414" "0.6 426 250" "1.3 654 908" "1.6 503 908" > "$data/flow.in"
run --headless --scene levels --seconds 2.3 --data-dir "$data/flow" --set FirstPlay=bool:true --set Levels=int:1 \
    --set Chapter=int:3 --input "$data/flow.in" --trace-scenes --dump-settings > "$data/flow.txt"
# (the runner traces its loading scene first, at t=0)
[ "$(grep -c '^\[scene\]' "$data/flow.txt")" = 4 ]
grep -q '^\[scene\] chapters t=1\.05' "$data/flow.txt"
grep -q '^\[scene\] chapter t=2\.05' "$data/flow.txt"
grep -qx 'CurrentLevels=int:1' "$data/flow.txt"
grep -qx 'CurrentChapter=int:3' "$data/flow.txt"
grep -qx 'Chapter=int:3' "$data/flow.txt"

# back: chapter selection -> level selection (back key) -> title (back button)
printf 't=0.3 back\n' > "$data/back.in"
taps "1.2 426 48" >> "$data/back.in"
run --headless --scene chapters --seconds 2 --data-dir "$data/back" --set FirstPlay=bool:true --set CurrentLevels=int:2 \
    --set Chapter=int:15 --input "$data/back.in" --trace-scenes > "$data/back.txt"
grep -q '^\[scene\] levels t=0\.7' "$data/back.txt"
grep -q '^\[scene\] title t=1\.65' "$data/back.txt"

# the marker over the newest chapter (5), signs over the unfinished 1, 3 and 4, none over the finished 2
common=(--scene chapters --data-dir "$data/shots" --set FirstPlay=bool:true --set CurrentLevels=int:1 --set Chapter=int:5
    --set Fnish02=bool:true --at 0.5)
run "${common[@]}" --screenshot "$data/grid.png" > /dev/null
marked "$data/grid.png" 198 704
for b in "198 908" "503 908" "654 908"; do signed "$data/grid.png" $b; done
if signed "$data/grid.png" 349 908 || marked "$data/grid.png" 349 908 || signed "$data/grid.png" 198 704; then exit 1; fi
# the same mirrored: button 5 stands at the right, button 2 at the middle right
run "${common[@]}" --set currentLanguage=int:10 --set choicedLanguage=bool:true --screenshot "$data/mirror.png" > /dev/null
marked "$data/mirror.png" 654 704
signed "$data/mirror.png" 654 908
if signed "$data/mirror.png" 503 908 || marked "$data/mirror.png" 198 704; then exit 1; fi
# and a tap on the right of the top row opens chapter 1 there, locked chapter 4 here
taps "0.3 654 908" > "$data/rtl.in"
run --headless --scene chapters --seconds 1 --data-dir "$data/rtl" --set FirstPlay=bool:true --set CurrentLevels=int:1 \
    --set Chapter=int:2 --set currentLanguage=int:10 --input "$data/rtl.in" --trace-scenes --dump-settings > "$data/rtl.txt"
grep -q '^\[scene\] chapter t=' "$data/rtl.txt"
grep -qx 'CurrentChapter=int:1' "$data/rtl.txt"
run --headless --scene chapters --seconds 1 --data-dir "$data/ltr" --set FirstPlay=bool:true --set CurrentLevels=int:1 \
    --set Chapter=int:2 --input "$data/rtl.in" --trace-scenes > "$data/ltr.txt"
if grep -q '^\[scene\] chapter t=' "$data/ltr.txt"; then exit 1; fi

# the closing chapter of level 1 opens once
taps "0.3 501 518" > "$data/ten.in"
run --headless --scene chapters --seconds 1 --data-dir "$data/ten" --set FirstPlay=bool:true --set CurrentLevels=int:1 \
    --set Chapter=int:11 --set Levels=int:2 --input "$data/ten.in" --trace-scenes --dump-settings > "$data/ten1.txt"
grep -q '^\[scene\] chapter t=' "$data/ten1.txt"
grep -qx 'Level1PerformanceStarted=bool:true' "$data/ten1.txt"
grep -qx 'CurrentChapter=int:10' "$data/ten1.txt"
run --headless --scene chapters --seconds 1 --data-dir "$data/ten" --set CurrentChapter=int:0 --input "$data/ten.in" \
    --trace-scenes --dump-settings > "$data/ten2.txt"
if grep -q '^\[scene\] chapter t=' "$data/ten2.txt"; then exit 1; fi
grep -qx 'CurrentChapter=int:0' "$data/ten2.txt"

# level 2's hidden chapter: nothing until "FlyWar", then the memory chapter -15
taps "0.3 651 518" > "$data/hide.in"
run --headless --scene chapters --seconds 1 --data-dir "$data/hide" --set FirstPlay=bool:true --set CurrentLevels=int:2 \
    --set Chapter=int:21 --input "$data/hide.in" --trace-scenes > "$data/hide1.txt"
if grep -q '^\[scene\] chapter t=' "$data/hide1.txt"; then exit 1; fi
run --headless --scene chapters --seconds 1 --data-dir "$data/hide" --set FlyWar=bool:true --input "$data/hide.in" \
    --trace-scenes --dump-settings > "$data/hide2.txt"
grep -q '^\[scene\] chapter t=' "$data/hide2.txt"
grep -qx 'CurrentChapter=int:-15' "$data/hide2.txt"
grep -qx 'VemoMemory=bool:true' "$data/hide2.txt"

# level 3 before the interlude: -28 is stored at once, only the first button is there
taps "0.3 349 908" "0.6 198 908" > "$data/three.in"
run --headless --scene chapters --frames 3 --data-dir "$data/three0" --set CurrentLevels=int:3 --set CurrentChapter=int:4 \
    --log "$data/three.log" --dump-settings > "$data/three0.txt"
grep -qx 'CurrentChapter=int:-28' "$data/three0.txt"
grep -qx 'non enter level 3 hide.' "$data/three.log"
run --headless --scene chapters --seconds 1.3 --data-dir "$data/three" --set FirstPlay=bool:true --set CurrentLevels=int:3 \
    --set Chapter=int:21 --input "$data/three.in" --trace-scenes --dump-settings > "$data/three.txt"
[ "$(grep -c '^\[scene\] chapter t=' "$data/three.txt")" = 1 ]
grep -q '^\[scene\] chapter t=1\.05' "$data/three.txt"
grep -qx 'CurrentChapter=int:-28' "$data/three.txt"
echo "selection_screens: ok"
