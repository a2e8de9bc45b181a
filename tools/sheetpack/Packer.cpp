/*
 * Finds a sheet by trial: candidate sizes are tried from the smallest area up, each with a fresh
 * Bin, and the first one that takes every item wins. Items go in largest first, but their
 * positions are stored by input index, so a caller matches them up by position. A Bin tracks only
 * free space: it picks a spot by best short side fit, then cuts that spot out of its free
 * rectangles.
 */
#include "tools/sheetpack/Packer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace sheetpack {
namespace {

bool contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Strict comparisons, so rectangles that merely share an edge do not overlap: spans 0 to 10 and 10
// to 20 are neighbours.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// MaxRects bin: keeps the maximal free rectangles; every placement splits the ones it cuts.
class Bin {
public:
    Bin(int w, int h) { free_.push_back({0, 0, w, h}); }

    std::optional<Rect> insert(int w, int h) {
        int bestShort = std::numeric_limits<int>::max();
        int bestLong = std::numeric_limits<int>::max();
        std::optional<Rect> best;
        for (const Rect& f : free_) {
            if (w > f.w || h > f.h) {
                continue;
            }
            const int dw = f.w - w;
            const int dh = f.h - h;
            const int s = std::min(dw, dh);
            const int l = std::max(dw, dh);
            // The smaller leftover decides and the larger one breaks ties. For a 10 x 10 item, a
            // free 30 x 12 leaves 2 and beats a 14 x 14, which leaves 4. On a full tie the earlier
            // rectangle stays.
            if (s < bestShort || (s == bestShort && l < bestLong)) {
                bestShort = s;
                bestLong = l;
                best = Rect{f.x, f.y, w, h};
            }
        }
        // Must wait until the loop is done, because place() replaces the free_ vector being
        // iterated.
        if (best) {
            place(*best);
        }
        return best;
    }

private:
    // Replaces each free rectangle that `used` cuts with up to four strips, each spanning its full
    // height or width, so strips may overlap one another. Placing 30 x 20 in the corner of a free
    // 100 x 100 leaves {30, 0, 70, 100} and {0, 20, 100, 80}.
    void place(const Rect& used) {
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            if (!overlaps(f, used)) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) {
                next.push_back({f.x, f.y, used.x - f.x, f.h});
            }
            if (used.x + used.w < f.x + f.w) {
                next.push_back({used.x + used.w, f.y, f.x + f.w - (used.x + used.w), f.h});
            }
            if (used.y > f.y) {
                next.push_back({f.x, f.y, f.w, used.y - f.y});
            }
            if (used.y + used.h < f.y + f.h) {
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - (used.y + used.h)});
            }
        }
        // drop free rectangles that lie inside another one; keep the first of equal twins
        std::vector<Rect> pruned;
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (std::size_t j = 0; j < next.size() && !inside; ++j) {
                if (i != j && contains(next[j], next[i])) {
                    // Equal rectangles contain each other; without the index test both would be
                    // dropped and their space lost.
                    const bool twin = contains(next[i], next[j]);
                    inside = !twin || j < i;
                }
            }
            if (!inside) {
                pruned.push_back(next[i]);
            }
        }
        free_ = std::move(pruned);
    }

    std::vector<Rect> free_;
};

std::vector<std::pair<int, int>> candidateSizes(int maxSize) {
    std::vector<int> sides;
    for (int s = 16; s <= maxSize; s *= 2) {
        sides.push_back(s);
    }
    // Adds a limit that is not a power of two, or is below 16, as a side of its own: 100 gives 16,
    // 32, 64, 100.
    if (sides.empty() || sides.back() != maxSize) {
        sides.push_back(maxSize);
    }
    std::vector<std::pair<int, int>> sizes;
    for (int w : sides) {
        for (int h : sides) {
            sizes.emplace_back(w, h);
        }
    }
    // smallest area first; for equal areas the squarer sheet, then the wider one
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        const long long areaA = 1LL * a.first * a.second;
        const long long areaB = 1LL * b.first * b.second;
        if (areaA != areaB) {
            return areaA < areaB;
        }
        // 32 x 32, 64 x 16 and 16 x 64 have equal areas and are tried in that order.
        const int sideA = std::max(a.first, a.second);
        const int sideB = std::max(b.first, b.second);
        if (sideA != sideB) {
            return sideA < sideB;
        }
        return a.first > b.first;
    });
    return sizes;
}

} // namespace

std::optional<Layout> pack(const std::vector<Rect>& sizes, const PackOptions& options) {
    // Extruded border on both sides plus one padding on the right and bottom. The default options
    // give 4, so a 10 x 10 item takes a 14 x 14 cell.
    const int grow = 2 * options.extrude + options.padding;
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // big items first: MaxRects does best when the awkward pieces go in early
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int sa = std::max(sizes[a].w, sizes[a].h);
        const int sb = std::max(sizes[b].w, sizes[b].h);
        if (sa != sb) {
            return sa > sb;
        }
        return sizes[a].w * sizes[a].h > sizes[b].w * sizes[b].h;
    });

    long long area = 0;
    int widest = 0;
    int tallest = 0;
    for (const Rect& r : sizes) {
        area += 1LL * (r.w + grow) * (r.h + grow);
        widest = std::max(widest, r.w + grow);
        tallest = std::max(tallest, r.h + grow);
    }

    for (auto [w, h] : candidateSizes(options.maxSize)) {
        // the padding after the last cell on the right and bottom edge may fall outside the sheet
        const int binW = w + options.padding;
        const int binH = h + options.padding;
        // A quick rejection only; a sheet that passes can still fail in insert().
        if (1LL * binW * binH < area || widest > binW || tallest > binH) {
            continue;
        }
        Bin bin(binW, binH);
        Layout layout{w, h, std::vector<Rect>(sizes.size())};
        bool ok = true;
        for (std::size_t i : order) {
            auto cell = bin.insert(sizes[i].w + grow, sizes[i].h + grow);
            if (!cell) {
                ok = false;
                break;
            }
            // Moves from the cell's corner to the item's own pixels, past the extruded border.
            layout.placed[i] = {cell->x + options.extrude, cell->y + options.extrude, sizes[i].w, sizes[i].h};
        }
        if (ok) {
            return layout;
        }
    }
    return std::nullopt;
}

} // namespace sheetpack
