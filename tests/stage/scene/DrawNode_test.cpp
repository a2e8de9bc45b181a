#include "stage/scene/DrawNode.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

float area(const std::vector<Vertex>& tris) {
    float total = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 a(tris[i].x, tris[i].y), b(tris[i + 1].x, tris[i + 1].y), c(tris[i + 2].x, tris[i + 2].y);
        total += std::fabs((b - a).cross(c - a)) / 2;
    }
    return total;
}

TEST(DrawNode, FillsConcavePolygonsExactly) {
    RefPtr<DrawNode> node = DrawNode::create();
    // an L of area 3 (three unit squares), given clockwise to check the winding does not matter
    std::vector<Vec2> l = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    node->drawPolygon(l, Color4F(1, 0, 0, 1), 0, Color4F(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(area(node->triangles()), 3);
    node->clear();
    EXPECT_TRUE(node->triangles().empty());
    // a transparent fill adds nothing; a border adds a band of width 1 around a 4 x 2 box
    node->drawPolygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, Color4F(1, 0, 0, 0), 1, Color4F(0, 1, 0, 1));
    EXPECT_NEAR(area(node->triangles()), 6 * 4 - 8, 1e-3);
}

TEST(DrawNode, DrawsFillBorderAndSegmentsOnScreen) {
    RefPtr<Node> root = Node::create();
    DrawNode* node = DrawNode::create();
    // the game's foot box: clear fill, a green border
    node->drawPolygon({{20, 20}, {20, 40}, {60, 40}, {60, 20}}, Color4F(1, 0, 0, 0), 1, Color4F(0, 1, 0, 1));
    node->drawPolygon({{70, 20}, {70, 40}, {110, 40}, {110, 20}}, Color4F(0, 0, 1, 1), 0,
                      Color4F(0, 0, 0, 0));
    node->drawSegment(Vec2(20, 80), Vec2(100, 80), 2, Color4F(0, 1, 0, 1));
    node->drawDot(Vec2(64, 110), 5, Color4F(1, 1, 1, 0.5f));
    root->addChild(node);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.at(40, 30).near({0, 0, 0, 255})) << "the fill is clear " << f.at(40, 30);
    EXPECT_TRUE(f.at(40, 40).near({0, 255, 0, 255})) << "the border lies outside the edge " << f.at(40, 40);
    EXPECT_TRUE(f.at(40, 42).near({0, 0, 0, 255})) << "one unit wide " << f.at(40, 42);
    EXPECT_TRUE(f.at(90, 30).near({0, 0, 255, 255})) << f.at(90, 30);
    EXPECT_TRUE(f.at(60, 81).near({0, 255, 0, 255})) << "segment " << f.at(60, 81);
    EXPECT_TRUE(f.at(60, 83).near({0, 0, 0, 255})) << f.at(60, 83);
    EXPECT_TRUE(f.at(18, 80).near({0, 255, 0, 255})) << "round end " << f.at(18, 80);
    EXPECT_TRUE(f.at(64, 110).near({128, 128, 128, 255})) << "half-transparent dot " << f.at(64, 110);
    // the node's opacity fades all of it
    node->setOpacity(0);
    f = test::renderTree(root);
    EXPECT_TRUE(f.at(90, 30).near({0, 0, 0, 255}));
    AutoreleasePool::getInstance().clear();
}

} // namespace
} // namespace stage
