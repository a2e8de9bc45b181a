#pragma once

// A small sprite sheet written into a scoped asset root: a 16 x 16 texture holding an upright
// 4 x 2 picture, the same picture stored turned (rotated), and a trimmed frame.

#include "tests/stage/render/OffscreenFixture.h"

#include <string>

namespace stage::test {

inline constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kClear{0, 0, 0, 0};

/// The upright picture's colour at (x, y), y from its top: top half red then green, bottom half
/// blue then yellow (left to right).
inline Pixel quadrant(int x, int y, int w, int h) {
    bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

/// Writes "sheet.plist" + "sheet.png":
///  - "upright.png": 4 x 2 at (0, 0);
///  - "turned.png": the same picture turned clockwise, stored 2 x 4 at (8, 0);
///  - "trimmed.png": a 2 x 2 red square at (0, 8) cut from a 10 x 6 source whose opaque part sat
///    3 right of centre and 1 above it.
/// plus `extraFrames` (raw <key>..</key><dict>..</dict> text) for tests of bad entries.
inline void writeSheet(const ScopedAssetRoot& root, const std::string& extraFrames = "") {
    Image texture = makeImage(16, 16, [](int x, int y) {
        if (x < 4 && y < 2)
            return quadrant(x, y, 4, 2);
        if (x >= 8 && x < 10 && y < 4) {
            // stored column 1 is the upright top row, column 0 the bottom row
            int ux = y, uy = (x == 9) ? 0 : 1;
            return quadrant(ux, uy, 4, 2);
        }
        if (x < 2 && y >= 8 && y < 10)
            return kRed;
        return kClear;
    });
    root.writePng("sheet.png", texture);
    auto entry = [](const char* name, const char* frame, const char* offset, bool rotated,
                    const char* source) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + frame +
               "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source +
               "</string></dict>";
    };
    std::string frames = entry("upright.png", "{{0,0},{4,2}}", "{0,0}", false, "{4,2}") +
                         entry("turned.png", "{{8,0},{4,2}}", "{0,0}", true, "{4,2}") +
                         entry("trimmed.png", "{{0,8},{2,2}}", "{3,1}", false, "{10,6}") + extraFrames;
    root.write("sheet.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>frames</key><dict>" +
                                  frames +
                                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                  "<key>textureFileName</key><string>sheet.png</string><key>size</key>"
                                  "<string>{16,16}</string></dict></dict></plist>\n");
}

} // namespace stage::test
