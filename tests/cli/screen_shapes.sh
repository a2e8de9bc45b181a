#!/usr/bin/env bash
# Every phone shape and a landscape window, drawn offscreen: no shape shows bars. A screen taller
# than 640 x 1136 shows 640 units across and more of the world above and below; a wide one shows
# the scenery continued beside the play column, which keeps the HUD. Each scene's edges (a strip
# along every side of the frame) carry the game's pictures, not an empty colour, and the middle
# shows the scene, not a blank frame.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

shot() { # name, size, more options...
    local name=$1 size=$2
    shift 2
    "$game" --data-dir "$data/$name" --size "$size" --screenshot "$data/$name.png" --at 1.5 \
        --log "$data/$name.log" "$@" > /dev/null 2>&1
}
returning=(--set FirstPlay=bool:true)
chapter=(--scene chapter "${returning[@]}" --set CurrentLevels=int:1 --set CurrentChapter=int:2 --set heroTalk=int:200)

# 3:4, 9:16, 9:19.5, 9:21, 16:9 and 4:3 landscape
shapes=(768x1024 720x1280 720x1560 720x1680 1280x720 1024x768)
names=()
for size in "${shapes[@]}"; do
    shot "chapter-$size" "$size" "${chapter[@]}" &
    names+=("chapter-$size")
done
wait
for size in 720x1680 1280x720; do
    shot "title-$size" "$size" --scene title "${returning[@]}" &
    shot "chapters-$size" "$size" --scene chapters "${returning[@]}" --set CurrentLevels=int:1 --set Chapter=int:5 &
    shot "tutorial-$size" "$size" --scene tutorial &
    shot "interlude-$size" "$size" --scene interlude "${returning[@]}" --set CurrentLevels=int:3 &
    wait
    names+=("title-$size" "chapters-$size" "tutorial-$size" "interlude-$size")
done

python3 - "$data" "${names[@]}" <<'EOF'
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
    # a strip of 3 % along each side of the frame: a bar would be black, or of one colour
    depth_y, depth_x = max(2, height * 3 // 100), max(2, width * 3 // 100)
    strips = {
        'top': [rows[y][x] for y in range(depth_y) for x in range(0, width, 3)],
        'bottom': [rows[y][x] for y in range(height - depth_y, height) for x in range(0, width, 3)],
        'left': [rows[y][x] for y in range(0, height, 3) for x in range(depth_x)],
        'right': [rows[y][x] for y in range(0, height, 3) for x in range(width - depth_x, width)],
    }
    for side, pixels in strips.items():
        dark = sum(1 for p in pixels if max(p) < 12) / len(pixels)
        colours = len(set(pixels))
        if dark > 0.5 or colours < 4:
            failures.append(f'{name}: the {side} edge is empty ({dark:.0%} black, {colours} colours): a bar')
    middle = {p for y in range(height // 4, 3 * height // 4, 17) for p in rows[y][width // 4:3 * width // 4:7]}
    if len(middle) < 200:
        failures.append(f'{name}: the middle shows only {len(middle)} colours: blank')
    print(f'{name}: {width}x{height}, {len(middle)} colours in the middle')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
EOF
echo "screen_shapes: ok"
