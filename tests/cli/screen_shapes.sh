#!/usr/bin/env bash
# Every phone shape and a landscape window, drawn offscreen: a screen taller than 640 x 1136 shows
# the 640-wide band of the whole height with bars of one colour above and below; 3:4, 9:16 (639
# units wide, one pixel short: the band with bars of a pixel or two) and landscape fill the frame.
# In each the band shows the chapter, not an empty frame.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

shot() { # name, size, more options...
    local name=$1 size=$2
    shift 2
    "$game" --data-dir "$data/$name" --size "$size" --screenshot "$data/$name.png" --at 1 \
        --log "$data/$name.log" "$@" > /dev/null 2>&1
}
chapter=(--scene chapter --set CurrentLevels=int:1 --set CurrentChapter=int:2 --set heroTalk=int:200)

shapes=(768x1024 720x1280 720x1560 720x1680 1280x720)
for size in "${shapes[@]}"; do
    shot "chapter-$size" "$size" "${chapter[@]}"
done
shot title-720x1560 720x1560 --scene title --set FirstPlay=bool:true

python3 - "$data" "${shapes[@]/#/chapter-}" title-720x1560 <<'EOF'
import struct, sys, zlib

def read_png(path):
    """RGB(A) rows of an 8-bit, non-interlaced PNG, top row first."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (path, depth, colour)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    bpp = 4 if colour == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows

failures = []
folder = sys.argv[1]
for name in sys.argv[2:]:
    width, height, rows = read_png(f'{folder}/{name}.png')
    scale = height / 1136
    if width / scale < 640:
        scale = width / 640  # too tall: the 640-wide band fills the width
    bar = (height - 1136 * scale) / 2  # pixels above and below the band
    cut = int(bar)
    uniform = lambda y: len(set(rows[y])) == 1
    # every row wholly on a bar is the bars' one colour (rounding may give a bar one row more)
    bar_rows = list(range(0, max(0, cut - 1))) + list(range(height - max(0, cut - 1), height))
    colours = {rows[y][0] for y in bar_rows}
    if any(not uniform(y) for y in bar_rows) or len(colours) > 1:
        failures.append(f'{name}: a bar row is not all one colour')
    if colours and colours != {(0, 0, 0)}:
        failures.append(f'{name}: bars are not black: {sorted(colours)[:3]}')
    # the band reaches the bars: its first and last rows are not bar-coloured
    first, last = cut + 2, height - cut - 3
    for y in (first, last):
        if uniform(y):
            failures.append(f'{name}: band row {y} is all one colour: the band does not reach the bar')
    band = {p for y in range(first, last, 17) for p in rows[y][::7]}
    if len(band) < 200:
        failures.append(f'{name}: the band shows only {len(band)} colours: blank')
    print(f'{name}: {width}x{height}, bars of {bar:.1f} px, {len(band)} colours in the band')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
EOF
echo "screen_shapes: ok"
