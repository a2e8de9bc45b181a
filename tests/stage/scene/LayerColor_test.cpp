/*
 * Renders two colour layers on top of each other and probes pixels for extent, position and
 * blending.
 */
#include "stage/director/Director.h"
#include "stage/scene/LayerColor.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

TEST(LayerColor, FillsItsRectangleWithItsColourAndOpacity) {
    RefPtr<Node> root = Node::create();
    // Without a size the layer takes the director's window size.
    LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
    EXPECT_EQ(full->getContentSize(), Director::getInstance()->getWinSize());
    // Placed at (10, 10) it covers x 10 to 50 and y 10 to 40. Alpha 128 leaves 127/255 of the blue
    // beneath, hence (128, 0, 127).
    LayerColor* half = LayerColor::create(Color4B(255, 0, 0, 128), 40, 30);
    half->setPosition(10, 10);
    root->addChild(full);
    root->addChild(half);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.at(100, 100).near({0, 0, 255, 255})) << f.at(100, 100);
    EXPECT_TRUE(f.at(20, 20).near({128, 0, 127, 255})) << "half red over blue " << f.at(20, 20);
    EXPECT_TRUE(f.at(55, 20).near({0, 0, 255, 255})) << "outside its 40 x 30 " << f.at(55, 20);
    AutoreleasePool::getInstance().clear();
}

} // namespace
} // namespace stage
