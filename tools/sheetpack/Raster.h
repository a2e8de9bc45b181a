#pragma once

#include "tools/sheetpack/Packer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sheetpack {

/// A picture in memory: premultiplied ARGB, one 32-bit word per pixel (0xAARRGGBB), rows top down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
};

/// Rasterises an SVG file at its own width and height (one pixel per design unit, rounded up).
/// Throws std::runtime_error naming the file when it cannot be read or has no size.
Pixels renderSvg(const std::string& path);

/// The smallest rectangle holding every pixel with non-zero alpha. A fully transparent picture gives
/// a 1 x 1 rectangle at its centre, so the frame still has a place in the sheet and its source size.
Rect opaqueBounds(const Pixels& pixels);

/// Copies `from` (a rectangle of `src`) to (x, y) of `dst` and repeats its outermost rows and columns
/// `extrude` pixels outward, corners included.
void blitExtruded(const Pixels& src, const Rect& from, Pixels& dst, int x, int y, int extrude);

/// Writes a PNG with straight alpha. Throws std::runtime_error naming the file on failure.
void writePng(const Pixels& pixels, const std::string& path);

/// Writes a JPEG (quality 90) with the picture flattened over white. Throws on failure.
void writeJpeg(const Pixels& pixels, const std::string& path);

/// Reads a PNG back (for tests and checks). Throws std::runtime_error naming the file on failure.
Pixels readPng(const std::string& path);

} // namespace sheetpack
