/*
 * Sorts a picture's square cells by alpha, joins like cells into rectangles, and writes those as
 * text or weighs them against drawing the whole picture. Data moves from pixels to a grid of cell
 * kinds, then to horizontal runs per row, then to strips. The strips come out ordered by top row,
 * then left to right, and do not overlap. The area sum in the last function relies on that, since
 * it would count shared pixels twice.
 */
#include "tools/sheetpack/Strips.h"

#include <algorithm>

namespace sheetpack {

namespace {

enum class Cell { Empty, Partial, Opaque };

} // namespace

std::vector<Strip> coverStrips(const Pixels& pixels, int cell) {
    std::vector<Strip> strips;
    if (pixels.width <= 0 || pixels.height <= 0 || cell <= 0)
        return strips;
    // Rounds up so a partial cell at the right or bottom edge still counts: width 20 with cell 8
    // gives 3 columns.
    const int cols = (pixels.width + cell - 1) / cell;
    const int rows = (pixels.height + cell - 1) / cell;
    std::vector<Cell> cells(static_cast<std::size_t>(cols) * rows, Cell::Empty);
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols; ++cx) {
            // the cell grown by one pixel, cut to the picture: what filtering at its edge reads
            const int x0 = std::max(0, cx * cell - 1), x1 = std::min(pixels.width, (cx + 1) * cell + 1);
            const int y0 = std::max(0, cy * cell - 1), y1 = std::min(pixels.height, (cy + 1) * cell + 1);
            bool any = false, all = true;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t a = pixels.at(x, y) >> 24;
                    any = any || a != 0;
                    all = all && a == 255;
                }
            }
            cells[static_cast<std::size_t>(cy) * cols + cx] = !any ? Cell::Empty : all ? Cell::Opaque : Cell::Partial;
        }
    }
    // runs along each row of cells, then a run grows downward while the next row has the same run
    struct Run {
        int x0, x1;
        Cell kind;
        bool taken;
    };
    // Filled completely before the joining pass, which holds references into these vectors while
    // it marks runs as taken.
    std::vector<std::vector<Run>> runs(static_cast<std::size_t>(rows));
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols;) {
            const Cell kind = cells[static_cast<std::size_t>(cy) * cols + cx];
            int end = cx + 1;
            while (end < cols && cells[static_cast<std::size_t>(cy) * cols + end] == kind)
                ++end;
            if (kind != Cell::Empty)
                runs[static_cast<std::size_t>(cy)].push_back({cx, end, kind, false});
            cx = end;
        }
    }
    for (int cy = 0; cy < rows; ++cy) {
        for (Run& run : runs[static_cast<std::size_t>(cy)]) {
            if (run.taken)
                continue;
            run.taken = true;
            int last = cy;
            for (int below = cy + 1; below < rows; ++below) {
                auto& next = runs[static_cast<std::size_t>(below)];
                // Both edges and the kind must match, so a run that is one cell wider below starts
                // a strip of its own.
                auto same = std::find_if(next.begin(), next.end(), [&](const Run& r) {
                    return !r.taken && r.x0 == run.x0 && r.x1 == run.x1 && r.kind == run.kind;
                });
                if (same == next.end())
                    break;
                same->taken = true;
                last = below;
            }
            Rect r;
            r.x = run.x0 * cell;
            r.y = cy * cell;
            // Trims the last column to the picture: at width 20 and cell 8, a run over cells 1 to
            // 2 has x 8 and w 12, not 16.
            r.w = std::min(pixels.width, run.x1 * cell) - r.x;
            r.h = std::min(pixels.height, (last + 1) * cell) - r.y;
            strips.push_back({r, run.kind == Cell::Opaque});
        }
    }
    return strips;
}

std::string stripsText(int width, int height, const std::vector<Strip>& strips) {
    std::string text = "strips 1 " + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (const Strip& s : strips)
        text += std::to_string(s.rect.x) + " " + std::to_string(s.rect.y) + " " + std::to_string(s.rect.w) + " " +
                std::to_string(s.rect.h) + " " + (s.opaque ? "1" : "0") + "\n";
    return text;
}

bool stripsWorthIt(int width, int height, const std::vector<Strip>& strips) {
    const long long whole = 1LL * width * height;
    long long blended = 0;
    for (const Strip& s : strips)
        if (!s.opaque)
            blended += 1LL * s.rect.w * s.rect.h;
    // What is not blended is either skipped or opaque. For 100 x 100, a blended area of 9000
    // passes (1000 * 10 >= 10000) and 9001 fails. No strips passes for any non-empty picture.
    return whole > 0 && (whole - blended) * 10 >= whole;
}

} // namespace sheetpack
