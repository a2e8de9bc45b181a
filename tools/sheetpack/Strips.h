#pragma once

#include "tools/sheetpack/Raster.h"

#include <string>
#include <vector>

namespace sheetpack {

/// One part of a picture that holds pixels, in pixels of the picture (y down). `opaque`: every pixel
/// the renderer may sample for it is fully opaque, so it can be drawn without blending.
struct Strip {
    Rect rect;
    bool opaque = false;
};

/// The parts of a large, mostly transparent picture that hold pixels: the picture is cut into cells of
/// `cell` pixels, a cell is kept when a pixel in it or one pixel around it has alpha (linear filtering
/// reads that far), and it is opaque when all of those are opaque. Kept cells of one kind are joined
/// into runs along each row of cells, and equal runs of neighbouring rows into one rectangle.
/// Nothing kept at all gives no strips.
std::vector<Strip> coverStrips(const Pixels& pixels, int cell = 8);

/// The text of a strips file ("<picture>.strips" beside the picture):
///   strips 1 WIDTH HEIGHT
///   X Y W H OPAQUE      (one line per strip, OPAQUE 1 or 0)
std::string stripsText(int width, int height, const std::vector<Strip>& strips);

/// Whether drawing the strips saves enough over one quad to be worth a file: at least a tenth of the
/// picture is skipped or drawn without blending.
bool stripsWorthIt(int width, int height, const std::vector<Strip>& strips);

} // namespace sheetpack
