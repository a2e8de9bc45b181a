/*
 * Checks how a nine-patch splits its image into caps and a stretched middle. The first test
 * renders offscreen and probes colours, because there the question is which part of the image
 * lands where. The other two use NullRenderer, which records vertices and counts quads, to look at
 * the geometry when the patch is too narrow for its caps or has no image at all.
 */
#include "stage/render/NullRenderer.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

// 9 x 9, each 3 x 3 cell its own colour; cell (col, row) from the top-left.
Pixel cellColour(int col, int row) {
    // Red tells the column (20, 120, 220) and green the row, so a probed colour names exactly one
    // cell.
    return Pixel{col * 100 + 20, row * 100 + 20, 200, 255};
}

std::shared_ptr<Texture> nineCells() {
    // Integer division maps pixels 0-2, 3-5 and 6-8 to cells 0, 1 and 2.
    auto t = Texture::createFromImage(
        test::makeImage(9, 9, [](int x, int y) { return cellColour(x / 3, y / 3); }));
    t->setAntiAlias(false);
    return t;
}

TEST(NinePatchSprite, CornersKeepTheirSizeWhileTheMiddleStretches) {
    RefPtr<Node> root = Node::create();
    NinePatchSprite* patch = NinePatchSprite::createWithSpriteFrame(SpriteFrame::create(nineCells()));
    EXPECT_EQ(patch->getCapInsets(), Rect(3, 3, 3, 3)) << "the middle third by default";
    // With caps of 3 on each side the middle cell grows to 94 x 54. The right cap then starts at x
    // 97 and the top cap at y 57, which is why the probes use 98 and 58.
    patch->setPreferredSize(Size(100, 60));
    // With the anchor at the lower-left corner, the position (10, 20) is the origin that the probe
    // offsets are added to.
    patch->setAnchorPoint(Vec2::ZERO);
    patch->setPosition(10, 20);
    root->addChild(patch);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    struct Probe {
        const char* what;
        int x, y; // offsets from the patch's lower-left corner
        Pixel colour;
    } probes[] = {
        {"bottom-left corner", 1, 1, cellColour(0, 2)},
        {"its inner edge", 2, 2, cellColour(0, 2)},
        {"bottom edge past the corner", 3, 1, cellColour(1, 2)},
        {"bottom-right corner", 98, 1, cellColour(2, 2)},
        {"top-left corner", 1, 58, cellColour(0, 0)},
        {"top-right corner", 98, 58, cellColour(2, 0)},
        {"middle", 50, 30, cellColour(1, 1)},
        {"left edge", 1, 30, cellColour(0, 1)},
        {"top edge", 50, 58, cellColour(1, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(f.at(10 + p.x, 20 + p.y).near(p.colour)) << p.what << " " << f.at(10 + p.x, 20 + p.y);
    AutoreleasePool::getInstance().clear();
}

TEST(NinePatchSprite, ShrinksTheCapsWhenSmallerThanThem) {
    NinePatchSprite* patch = NinePatchSprite::createWithSpriteFrame(SpriteFrame::create(nineCells()));
    // The width of 3 is used up by the two side columns, so 2 columns by 3 rows remain, the 6
    // quads expected below.
    patch->setPreferredSize(Size(3, 60)); // caps are 6 wide together
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 100, 100);
    patch->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    // The loop below reads the first batch alone, so the whole patch has to be in it.
    ASSERT_EQ(renderer.batches().size(), 1u);
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : renderer.batches()[0].vertices)
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    // anchored in the middle: x from -1.5 to 1.5
    EXPECT_FLOAT_EQ(minX, -1.5f);
    EXPECT_FLOAT_EQ(maxX, 1.5f);
    EXPECT_EQ(renderer.lastFrameStats().quads, 6) << "no middle column";
    AutoreleasePool::getInstance().clear();
}

TEST(NinePatchSprite, AMissingImageGivesAnEmptyNode) {
    test::ScopedAssetRoot root;
    // Capturing starts before the patch is made, since the complaint about the file is logged
    // during creation.
    LogCapture capture;
    NinePatchSprite* patch = NinePatchSprite::create("mainGame/dialog09.png");
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(capture.count("mainGame/dialog09.png"), 1);
    // Giving the empty patch a size must not make it produce quads.
    patch->setPreferredSize(Size(40, 40));
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 100, 100);
    patch->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 0);
    AutoreleasePool::getInstance().clear();
}

} // namespace
} // namespace stage
