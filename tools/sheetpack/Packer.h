#pragma once

#include <optional>
#include <vector>

namespace sheetpack {

/// An axis-aligned pixel rectangle, y down (image coordinates).
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

/// Where the packer put each item inside a sheet of `width` x `height`.
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<Rect> placed; // one per item, same order as the input; the item's own pixels
};

/// Packing knobs. Each item is grown by `extrude` pixels on every side (the copied edge pixels that
/// keep filtering from bleeding in transparent texels), and extruded items keep `padding` transparent
/// pixels between each other.
struct PackOptions {
    int maxSize = 2048;
    int padding = 2;
    int extrude = 1;
};

/// Packs rectangles of the given sizes into the smallest power-of-two sheet that holds them all
/// (MaxRects, best short side fit; no rotation). Deterministic: the same sizes in the same order always
/// give the same layout. Returns nothing when they do not fit in `maxSize` x `maxSize`.
std::optional<Layout> pack(const std::vector<Rect>& sizes, const PackOptions& options);

} // namespace sheetpack
