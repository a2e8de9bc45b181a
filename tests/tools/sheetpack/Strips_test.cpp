#include "tools/sheetpack/Strips.h"

#include <gtest/gtest.h>

using sheetpack::coverStrips;
using sheetpack::Pixels;

namespace {

Pixels blank(int w, int h) { return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0)}; }

void fill(Pixels& p, int x0, int y0, int x1, int y1, std::uint32_t argb) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) p.at(x, y) = argb;
}

// Every pixel with alpha lies in a strip, and every strip marked opaque holds only opaque pixels
// (with the one-pixel rim filtering reads).
void expectCovers(const Pixels& p, const std::vector<sheetpack::Strip>& strips) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if ((p.at(x, y) >> 24) == 0) continue;
            bool in = false;
            for (const auto& s : strips)
                in = in || (x >= s.rect.x && x < s.rect.x + s.rect.w && y >= s.rect.y && y < s.rect.y + s.rect.h);
            ASSERT_TRUE(in) << x << "," << y;
        }
    for (const auto& s : strips) {
        if (!s.opaque) continue;
        for (int y = std::max(0, s.rect.y - 1); y < std::min(p.height, s.rect.y + s.rect.h + 1); ++y)
            for (int x = std::max(0, s.rect.x - 1); x < std::min(p.width, s.rect.x + s.rect.w + 1); ++x)
                ASSERT_EQ(p.at(x, y) >> 24, 255u) << x << "," << y;
    }
}

} // namespace

TEST(Strips, KeepWhatHoldsPixelsAndMarkOpaquePartsWithTheirRim) {
    Pixels p = blank(64, 64);
    fill(p, 0, 40, 64, 64, 0xFF102030); // an opaque band at the bottom
    fill(p, 20, 20, 24, 24, 0x80080808); // a translucent speck
    const auto strips = coverStrips(p, 16);
    expectCovers(p, strips);
    long long area = 0, opaque = 0;
    for (const auto& s : strips) {
        area += 1LL * s.rect.w * s.rect.h;
        if (s.opaque) opaque += 1LL * s.rect.w * s.rect.h;
    }
    EXPECT_EQ(area, 64 * 32 + 16 * 16) << "the empty cells are left out";
    // cells 48..64 are opaque with their rim; the cell row 32..48 touches the band's top row: partial
    EXPECT_EQ(opaque, 64 * 16);
    EXPECT_TRUE(sheetpack::stripsWorthIt(64, 64, strips));
}

TEST(Strips, EdgeCasesOfTheWholePicture) {
    EXPECT_TRUE(coverStrips(blank(40, 30)).empty()) << "nothing to draw";
    Pixels full = blank(40, 30);
    fill(full, 0, 0, 40, 30, 0xFFFFFFFF);
    const auto strips = coverStrips(full, 16);
    ASSERT_EQ(strips.size(), 1u) << "one opaque rectangle, cut to the picture's odd size";
    EXPECT_TRUE(strips[0].opaque);
    EXPECT_EQ(strips[0].rect.w, 40);
    EXPECT_EQ(strips[0].rect.h, 30);
    // a block filling one cell exactly: filtering at its edge reads the clear pixels around it, so
    // it is not opaque, and its neighbours, which filtering reaches, are kept
    Pixels block = blank(48, 48);
    fill(block, 16, 16, 32, 32, 0xFFFFFFFF);
    const auto around = coverStrips(block, 16);
    expectCovers(block, around);
    long long kept = 0;
    for (const auto& s : around) {
        EXPECT_FALSE(s.opaque);
        kept += 1LL * s.rect.w * s.rect.h;
    }
    EXPECT_EQ(kept, 48 * 48) << "every cell touches the block's rim";
    Pixels haze = blank(32, 32);
    fill(haze, 0, 0, 32, 32, 0x40000000);
    EXPECT_FALSE(sheetpack::stripsWorthIt(32, 32, coverStrips(haze, 16))) << "all translucent: one quad does";
}
