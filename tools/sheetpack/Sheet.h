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
    int page = 0;     ///< which of the sheet's pictures holds it (0: the sheet's own)
    Rect frame;       ///< where the trimmed pixels sit in the sheet
    Rect sourceColor; ///< the trimmed rectangle inside the untrimmed source, y down
    int sourceWidth = 0;
    int sourceHeight = 0;
    double offsetX = 0; ///< trimmed centre minus source centre, x right
    double offsetY = 0; ///< trimmed centre minus source centre, y up
};

/// A finished sheet: its picture and its frames sorted by name. A sheet too big for one page has
/// more pictures: `texture` is page 0 ("<name>.png"), `laterPages[i]` is page i + 1
/// ("<name>-page<i + 2>.png"). The game uploads a picture only when it first draws from it, so a scene
/// that shows a few of a sheet's animations pays only for their pages.
struct Sheet {
    std::string name;
    Pixels texture;
    std::vector<Pixels> laterPages;
    std::vector<FrameEntry> frames;
};

/// How frames are spread over pages. `pageSize` 0 packs everything into one picture (up to the
/// packer's maxSize); otherwise a sheet that does not fit in one `pageSize` square is cut into pages
/// of at most that size. A page takes whole runs (the frames whose names differ only in their
/// number: "stand01.png" ... "stand04.png"), in name order; a run too big for a page alone goes on
/// as many pages as it needs, and a frame bigger than a page gets a picture of its own.
struct PageOptions {
    int pageSize = 512;
};

/// The file name of a sheet's page (0: "<name>.png").
std::string pageFileName(const std::string& sheetName, int page);

/// The run a frame belongs to: its name without the extension and the trailing digits.
std::string runOf(const std::string& frameName);

/// Lists the frames of the given SVG files and folders (a folder gives its *.svg files, not
/// recursively), sorted by frame name. Throws std::runtime_error naming both files when two sources
/// give the same frame name, and naming the path when a source is missing.
std::vector<SourceFrame> collectSources(const std::vector<std::string>& paths);

/// Rasterises, trims and packs the frames. Throws std::runtime_error naming the sheet when the frames
/// do not fit in options.maxSize squared, or naming the file when an SVG is bad.
Sheet buildSheet(const std::string& name, const std::vector<SourceFrame>& sources, const PackOptions& options,
                 const PageOptions& pages = PageOptions{});

/// The sheet's property list text ("frames" and "metadata", format 2). A frame on a later page names
/// its picture in its own "textureFileName" key; the metadata's is page 0.
std::string sheetPlist(const Sheet& sheet);

/// Writes "<dir>/<name>.plist", "<dir>/<name>.png" and the later pages.
void writeSheet(const Sheet& sheet, const std::string& dir);

} // namespace sheetpack
