/*
 * Checks a bar that reveals part of a sprite, from the computed rectangle to the drawn pixels. The
 * first test reads the rectangle straight from the bar, the second lets an action move the
 * percentage through the director's loop, and the third renders the bar and probes pixels. The
 * director is shared between tests, so the test that uses it resets it before and after.
 */
#include "stage/actions/ProgressFromTo.h"
#include "stage/director/Director.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Scene.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

TEST(ProgressBar, ShowsTheRightPartOfTheContent) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(test::solidTexture(100, 20, {255, 255, 255, 255}));
    RefPtr<ProgressBar> bar = ProgressBar::create(sprite);
    EXPECT_EQ(bar->getContentSize(), Size(100, 20));
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Rect shown;
    } cases[] = {
        {{0, 0}, {1, 0}, 0, {0, 0, 0, 20}},     {{0, 0}, {1, 0}, 30, {0, 0, 30, 20}},
        {{0, 0}, {1, 0}, 100, {0, 0, 100, 20}}, {{0, 0}, {1, 0}, 140, {0, 0, 100, 20}},
        {{1, 0}, {1, 0}, 25, {75, 0, 25, 20}},  {{0.5f, 0}, {1, 0}, 50, {25, 0, 50, 20}},
        {{0, 0}, {0, 1}, 50, {0, 0, 100, 10}},
    };
    // One bar serves every row, so each row sets all three inputs again. The hidden share is split
    // by the midpoint: at midpoint 0.5 and 50 %, half of the hidden 50 units lies on the left,
    // giving x 25 and width 50.
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Rect r = bar->shownRect();
        for (auto [got, want] : {std::pair{r.origin.x, c.shown.origin.x},
                                 {r.origin.y, c.shown.origin.y},
                                 {r.size.width, c.shown.size.width},
                                 {r.size.height, c.shown.size.height}})
            EXPECT_NEAR(got, want, 1e-4) << c.percentage << "% from " << c.midpoint.x << "," << c.midpoint.y;
    }
}

TEST(ProgressBar, ProgressFromToDrivesIt) {
    Director::resetForTests();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    ProgressBar* bar =
        ProgressBar::create(Sprite::createWithTexture(test::solidTexture(10, 2, {255, 255, 255, 255})));
    scene->addChild(bar);
    director->runWithScene(scene);
    bar->runAction(ProgressFromTo::create(1.8f, 20, 70));
    // 54 frames are 0.9 s, half of 1.8 s, so the value is 20 + 50 / 2 = 45. The next 60 frames
    // pass the end, where it must stay at 70.
    for (int i = 0; i < 54; ++i)
        director->mainLoop(1 / 60.0f);
    EXPECT_NEAR(bar->getPercentage(), 45, 0.01);
    for (int i = 0; i < 60; ++i)
        director->mainLoop(1 / 60.0f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
    Director::resetForTests();
}

TEST(ProgressBar, FillsFromTheLeftOnScreen) {
    auto gradient = Texture::createFromImage(test::makeImage(100, 10, [](int x, int) {
        return Pixel{x * 2, 0, 255, 255};
    }));
    gradient->setAntiAlias(false);
    RefPtr<Node> root = Node::create();
    ProgressBar* bar = ProgressBar::create(Sprite::createWithTexture(gradient));
    bar->setPosition(64, 64);
    bar->setPercentage(40);
    root->addChild(bar);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    // the bar spans x 14..114; 40 % shows 14..54 with the picture's own left part
    EXPECT_TRUE(f.at(15, 64).near({2, 0, 255, 255})) << f.at(15, 64);
    // Screen x 52 is picture column 38, whose red is 76; a picture squeezed into the shown part
    // would give another value.
    EXPECT_TRUE(f.at(52, 64).near({76, 0, 255, 255})) << f.at(52, 64);
    EXPECT_TRUE(f.at(56, 64).near({0, 0, 0, 255})) << f.at(56, 64);
    AutoreleasePool::getInstance().clear();
}

} // namespace
} // namespace stage
