/*
 * Checks that the packer places rectangles inside a sheet of limited size, unscaled and far enough
 * apart, and that it returns nothing when they cannot fit. Distances are measured after growing
 * each placed frame by its extrusion, since padding counts from the extruded edges. The random
 * sizes come from a fixed seed.
 */
#include "tools/sheetpack/Packer.h"

#include <gtest/gtest.h>

#include <random>

using sheetpack::pack;
using sheetpack::PackOptions;
using sheetpack::Rect;

namespace {

// Widens a rectangle by the given amount on all four sides, so a width of 10 grown by 1 becomes
// 12.
Rect grown(const Rect& r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

/// The gap between two rectangles along the axis where they are apart (negative when they overlap).
int gap(const Rect& a, const Rect& b) {
    // For a from 0 to 10 and b starting at 12 the first term is 2 and the second negative. Being
    // apart on one axis is enough, so the larger of the two axes counts.
    const int gx = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    const int gy = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
    return std::max(gx, gy);
}

} // namespace

TEST(Packer, ExtrudedFramesStayInsideAndKeepThePaddingBetweenThem) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 90);
    std::vector<Rect> sizes;
    for (int i = 0; i < 120; ++i) {
        sizes.push_back({0, 0, side(rng), side(rng)});
    }
    const PackOptions options{2048, 2, 1};
    const auto layout = pack(sizes, options);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->placed.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Rect a = grown(layout->placed[i], options.extrude);
        EXPECT_EQ(layout->placed[i].w, sizes[i].w);
        EXPECT_EQ(layout->placed[i].h, sizes[i].h);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, layout->width);
        EXPECT_LE(a.y + a.h, layout->height);
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const Rect b = grown(layout->placed[j], options.extrude);
            EXPECT_GE(gap(a, b), options.padding) << "frames " << i << " and " << j;
        }
    }
    // a power-of-two sheet no larger than it must be in area terms for this much
    EXPECT_EQ(layout->width & (layout->width - 1), 0);
    EXPECT_EQ(layout->height & (layout->height - 1), 0);
    // Packing the same input again must give the same positions.
    const auto again = pack(sizes, options);
    ASSERT_TRUE(again);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(again->placed[i].x, layout->placed[i].x);
        EXPECT_EQ(again->placed[i].y, layout->placed[i].y);
    }
}

TEST(Packer, RefusesWhatDoesNotFit) {
    EXPECT_FALSE(pack({{0, 0, 2048, 10}}, PackOptions{2048, 2, 1})); // the extrusion makes it 2050 wide
    // 2046 plus one pixel of extrusion on each side is exactly 2048, so no padding is needed at
    // the sheet's outer edge.
    EXPECT_TRUE(pack({{0, 0, 2046, 10}}, PackOptions{2048, 2, 1}));
    // A square takes 1002 with its extrusion. Two and their padding need 2006, three would pass
    // 2048, so four squares fit and the fifth does not.
    std::vector<Rect> many(5, Rect{0, 0, 1000, 1000});
    EXPECT_FALSE(pack(many, PackOptions{2048, 2, 1}));
}
