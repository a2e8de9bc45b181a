#pragma once

#include "tools/sheetpack/Packer.h"
#include "tools/sheetpack/Raster.h"

#include <string>
#include <vector>

namespace sheetpack {

/// One SVG that becomes a frame; the frame is named by the file name without ".svg".
struct SourceFrame {
    std::string name;
    std::string path;
};

/// A packed frame as the sheet's property list describes it.
struct FrameEntry {
    std::string name;
    Rect frame;       ///< where the trimmed pixels sit in the sheet
    Rect sourceColor; ///< the trimmed rectangle inside the untrimmed source, y down
    int sourceWidth = 0;
    int sourceHeight = 0;
    double offsetX = 0; ///< trimmed centre minus source centre, x right
    double offsetY = 0; ///< trimmed centre minus source centre, y up
};

/// A finished sheet: its picture and its frames sorted by name.
struct Sheet {
    std::string name;
    Pixels texture;
    std::vector<FrameEntry> frames;
};

/// Lists the frames of the given SVG files and folders (a folder gives its *.svg files, not
/// recursively), sorted by frame name. Throws std::runtime_error naming both files when two sources
/// give the same frame name, and naming the path when a source is missing.
std::vector<SourceFrame> collectSources(const std::vector<std::string>& paths);

/// Rasterises, trims and packs the frames. Throws std::runtime_error naming the sheet when the frames
/// do not fit in options.maxSize squared, or naming the file when an SVG is bad.
Sheet buildSheet(const std::string& name, const std::vector<SourceFrame>& sources, const PackOptions& options);

/// The sheet's property list text ("frames" and "metadata", format 2).
std::string sheetPlist(const Sheet& sheet);

/// Writes "<dir>/<name>.plist" and "<dir>/<name>.png".
void writeSheet(const Sheet& sheet, const std::string& dir);

} // namespace sheetpack
