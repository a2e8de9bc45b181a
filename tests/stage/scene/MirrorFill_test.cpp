/*
 * Tests mirrorFill, which surrounds a sprite with mirrored copies until a given area is covered
 * and returns how many it added. One test renders the result and probes colours on both sides of
 * the seams; the other inspects the copies themselves, which become children of the picture. The
 * test picture is red on the left and blue on the right, so a copy's direction can be read from a
 * single pixel.
 */
#include "stage/scene/MirrorFill.h"

#include "stage/director/Director.h"
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/Sprite.h"
#include "tests/stage/render/OffscreenFixture.h"
#include "tests/stage/render/SheetFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

// left half red, right half blue, 8 x 4
std::shared_ptr<Texture> halves() {
    auto t = Texture::createFromImage(
        test::makeImage(8, 4, [](int x, int) { return x < 4 ? test::kRed : test::kBlue; }));
    t->setAntiAlias(false);
    return t;
}

class MirrorFillTest : public ::testing::Test {
  protected:
    void TearDown() override {
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance().removeAllTextures();
        Director::resetForTests();
    }
};

TEST_F(MirrorFillTest, EachEdgeMeetsItsOwnMirrorImageAcrossTheArea) {
    RefPtr<Node> root = Node::create();
    Sprite* picture = Sprite::createWithTexture(halves());
    picture->setScale(4); // 32 x 16 on screen: x 48..80, y 56..72
    picture->setPosition(64, 64);
    // The gap to the frame is 48 pixels at the sides and 56 above and below. Copies of 32 x 16
    // need 2 columns and 4 rows to close it, which makes a grid of 5 by 9 less the picture itself:
    // 44 copies.
    root->addChild(picture);
    // two columns and four rows on each side reach the frame's edges
    EXPECT_EQ(mirrorFill(picture, Rect(0, 0, 128, 128)), 5 * 9 - 1);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    struct Probe {
        const char* where;
        int x, y;
        test::Pixel colour;
    };
    // Columns alternate. The mirrored copy at x 80 to 112 is blue up to 96 and red after it, and
    // the next one, from 112, is red first again. On the left, the copy at 16 to 48 is blue and
    // then red.
    const Probe probes[] = {
        {"the picture's left half", 56, 64, test::kRed},
        {"right of its right edge: blue meets blue", 84, 64, test::kBlue},
        {"the mirror's far half", 100, 64, test::kRed},
        {"the second copy to the right, unmirrored", 116, 64, test::kRed},
        {"left of its left edge: red meets red", 44, 64, test::kRed},
        {"the mirror on the left, far half", 20, 64, test::kBlue},
        {"above: the same sides", 56, 76, test::kRed},
        {"below, right half", 76, 50, test::kBlue},
        {"a corner of the frame", 2, 2, test::kBlue},
        {"the opposite corner", 125, 125, test::kRed},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(f.at(p.x, p.y).near(p.colour)) << p.where << ": " << f.at(p.x, p.y);
}

TEST_F(MirrorFillTest, SidesTakeTheirColourAndACoveredAreaAddsNothing) {
    RefPtr<Node> root = Node::create();
    Sprite* picture = Sprite::createWithTexture(halves());
    picture->setScale(10); // 80 x 40: x 10..90, y 30..70
    picture->setPosition(50, 50);
    root->addChild(picture);
    // The area spans x 20 to 80 and y 35 to 65, inside the picture; a margin of 4 widens it to 16
    // to 84 and 31 to 69, which is still inside. The calls up to the null one must add no
    // children, since the loop below walks all of them.
    EXPECT_EQ(mirrorFill(picture, Rect(20, 35, 60, 30)), 0) << "already covered";
    EXPECT_EQ(mirrorFill(picture, Rect(20, 35, 60, 30), 4), 0) << "a margin inside the picture";
    EXPECT_EQ(mirrorFill(nullptr, Rect(0, 0, 10, 10)), 0);

    // one screen wider than the picture and a little taller: a column each side, a row above and below
    const Color3B shade(100, 110, 120);
    // The area sticks out 10 pixels on each of the four sides, so one ring of copies is enough: 3
    // * 3 - 1 = 8.
    EXPECT_EQ(mirrorFill(picture, Rect(0, 20, 100, 60), 0, shade), 8);
    int sides = 0;
    for (const RefPtr<Node>& child : picture->getChildren()) {
        auto* copy = dynamic_cast<Sprite*>(child.get());
        ASSERT_NE(copy, nullptr);
        // A copy's position is relative to the picture, so x is exactly 0 in the picture's own
        // column. Corner copies count as beside and take the shade, while those straight above and
        // below keep their colour.
        const bool beside = copy->getPosition().x != 0;
        EXPECT_EQ(copy->getColor() == shade, beside) << copy->getPosition().x << ", " << copy->getPosition().y;
        EXPECT_EQ(copy->isFlippedX(), beside);
        EXPECT_EQ(copy->isFlippedY(), copy->getPosition().y != 0);
        sides += beside;
    }
    // Two side columns of three rows each, corners included.
    EXPECT_EQ(sides, 6);
}

} // namespace
} // namespace stage
