/*
 * Tests clipping nodes mostly by their result on screen: a small tree is rendered offscreen over
 * black, and single pixels tell where the red content got through the stencil. Two tests need no
 * picture: one runs the node under the Director to see that the stencil's actions and running
 * state follow the node, the other visits the tree with a NullRenderer and reads how many stencil
 * levels were used. The soft disc supplies three distinct alpha values, so that each threshold
 * picks a different part of it.
 */
#include "stage/actions/ScaleActions.h"
#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/scene/ClippingNode.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};

// 16 x 16: opaque inside radius 4, alpha 96 (0.38) out to radius 7, clear beyond.
std::shared_ptr<Texture> softDisc() {
    auto t = Texture::createFromImage(test::makeImage(16, 16, [](int x, int y) {
        // Distance is taken from the pixel's centre to the middle of the picture, hence the half:
        // pixel (8, 8) lies about 0.7 away and is opaque, pixel (13, 8) about 5.5 and is in the
        // soft ring.
        float r = std::hypot(x + 0.5f - 8, y + 0.5f - 8);
        int a = r < 4 ? 255 : (r < 7 ? 96 : 0);
        return Pixel{255, 255, 255, a};
    }));
    // Smoothing would blend neighbouring alphas once the disc is scaled up and blur the borders
    // the thresholds are tested against.
    t->setAntiAlias(false);
    return t;
}

// A clipping node over a red full-frame layer, its stencil the disc scaled 4x at the centre.
RefPtr<Node> fogWithHole(bool inverted, float threshold) {
    RefPtr<Node> root = Node::create();
    Sprite* hole = Sprite::createWithTexture(softDisc());
    hole->setScale(4);
    // The 16-pixel picture becomes 64 wide, so its quad covers 32 to 96 on both axes, with the
    // core reaching 16 pixels from the centre and the ring 28.
    hole->setPosition(64, 64);
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(inverted);
    clip->setAlphaThreshold(threshold);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 128, 128));
    root->addChild(clip);
    return root;
}

TEST(ClippingNode, InvertedHolesFollowTheAlphaThreshold) {
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        Pixel centre, ring, corner, quadEdge; // quadEdge: inside the stencil quad, outside the disc
    } cases[] = {
        {"inverted 0.5: only the opaque core cuts", true, 0.5f, kBlack, kRed, kRed, kRed},
        {"inverted 0.2: the soft ring cuts too", true, 0.2f, kBlack, kBlack, kRed, kRed},
        {"inverted, no threshold: the whole quad cuts", true, 1.0f, kBlack, kBlack, kRed, kBlack},
        {"normal 0.5: only the core shows", false, 0.5f, kRed, kBlack, kBlack, kBlack},
    };
    // The probes follow from the 4x scale. The ring probe is 22 pixels out, 5.5 in the texture,
    // between radius 4 and 7. The quad edge probe is 30 out on both axes, 7.5 in the texture and
    // so about 10.6 from the middle: clear, but still inside the quad. The ring's alpha of 0.38
    // fails a threshold of 0.5 and passes 0.2, and a threshold of 1 ignores alpha altogether.
    for (const Case& c : cases) {
        test::Frame f = test::renderTree(fogWithHole(c.inverted, c.threshold));
        ASSERT_TRUE(f.ok());
        EXPECT_TRUE(f.at(64, 64).near(c.centre)) << c.name << " centre " << f.at(64, 64);
        EXPECT_TRUE(f.at(64 + 22, 64).near(c.ring)) << c.name << " ring " << f.at(86, 64);
        EXPECT_TRUE(f.at(4, 4).near(c.corner)) << c.name << " corner " << f.at(4, 4);
        EXPECT_TRUE(f.at(64 + 30, 64 + 30).near(c.quadEdge)) << c.name << " quad edge " << f.at(94, 94);
    }
    // The factories hand out raw pointers whose release is left to the pool; emptying it here
    // keeps this test's nodes from lingering into the next one.
    AutoreleasePool::getInstance().clear();
}

// A missing stencil acts as an empty one: nothing lies inside it, so normal clipping hides all of
// the content and inverted clipping hides none.
TEST(ClippingNode, WithoutAStencilInvertedShowsAllAndNormalNothing) {
    for (bool inverted : {true, false}) {
        RefPtr<Node> root = Node::create();
        ClippingNode* clip = ClippingNode::create();
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 128, 128));
        root->addChild(clip);
        test::Frame f = test::renderTree(root);
        ASSERT_TRUE(f.ok());
        EXPECT_TRUE(f.at(64, 64).near(inverted ? kRed : kBlack)) << inverted;
    }
    AutoreleasePool::getInstance().clear();
}

TEST(ClippingNode, NestedClipsShowTheIntersection) {
    RefPtr<Node> root = Node::create();
    auto band = [](float x, float w) {
        LayerColor* l = LayerColor::create(Color4B(255, 255, 255, 255), w, 128);
        l->setPosition(x, 0);
        return l;
    };
    ClippingNode* outer = ClippingNode::create(band(0, 64));  // left half
    ClippingNode* inner = ClippingNode::create(band(32, 64)); // middle
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 128, 128));
    outer->addChild(inner);
    root->addChild(outer);
    // The outer band covers x 0 to 64 and the inner one 32 to 96, so red may show from 32 to 64.
    // The probe at 16 lies in the outer band alone, 48 in both, and 80 in the inner one alone.
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.at(16, 64).near(kBlack)) << f.at(16, 64);
    EXPECT_TRUE(f.at(48, 64).near(kRed)) << f.at(48, 64);
    EXPECT_TRUE(f.at(80, 64).near(kBlack)) << f.at(80, 64);
    AutoreleasePool::getInstance().clear();
}

// Stencil sprites scale and move in the game (the hero's light): their actions must run.
TEST(ClippingNode, TheStencilRunsWithTheNode) {
    Director::resetForTests();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    Sprite* stencilSprite = Sprite::createWithTexture(softDisc());
    ClippingNode* clip = ClippingNode::create(stencilSprite);
    scene->addChild(clip);
    director->runWithScene(scene);
    EXPECT_TRUE(stencilSprite->isRunning());
    stencilSprite->runAction(ScaleTo::create(0.5f, 2));
    // Thirty frames of 1/60 s add up to the action's 0.5 s; the tolerance below absorbs the
    // rounding of the summed steps.
    for (int i = 0; i < 30; ++i)
        director->mainLoop(1 / 60.0f);
    EXPECT_NEAR(stencilSprite->getScale(), 2, 1e-4);

    // a replaced stencil stops; the new one starts
    RefPtr<Sprite> old = stencilSprite;
    Sprite* other = Sprite::create();
    clip->setStencil(other);
    // The RefPtr taken before the swap keeps the replaced sprite alive, so it can still be asked
    // whether it runs.
    EXPECT_FALSE(old->isRunning());
    EXPECT_TRUE(other->isRunning());
    // Taking the clip out of the running scene must stop its stencil as well, though the stencil
    // was given by setStencil and not by addChild.
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());
    Director::resetForTests();
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// A clip whose children show nothing (hidden or squashed to nothing) draws no mask.
TEST(ClippingNode, ChildrenThatShowNothingNeedNoMask) {
    struct Case {
        const char* name;
        bool visible;
        float scale;
        int levels;
    } cases[] = {{"shown", true, 1, 1}, {"hidden", false, 1, 0}, {"squashed", true, 0, 0}};
    // The squashed child is still visible, so the visible flag alone cannot decide whether a mask
    // is needed; a scale of 0 must count as showing nothing too.
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        auto* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(true);
        auto* child = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
        child->setVisible(c.visible);
        child->setScale(c.scale);
        clip->addChild(child);
        root->addChild(clip);
        NullRenderer renderer;
        // The tree is visited by hand, without a Director, so the frame has to be opened before
        // the visit and closed before its statistics are read.
        renderer.beginFrame(0, 0, 100, 100);
        root->visit(renderer, AffineTransform::IDENTITY, true);
        renderer.endFrame();
        EXPECT_EQ(renderer.lastFrameStats().stencilLevels, c.levels) << c.name;
    }
    AutoreleasePool::getInstance().clear();
}

} // namespace
} // namespace stage
