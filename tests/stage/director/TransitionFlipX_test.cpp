/*
 * Checks the angles, visibility and handover of a flip between two scenes. The outgoing scene
 * turns from flat to edge-on in the first half, then the incoming one turns from edge-on to flat,
 * and the orientation decides the sign of both angles. Frames of 1/60 s are run by hand, so each
 * check falls at a known fraction of the duration.
 */
#include "stage/director/Director.h"
#include "stage/director/TransitionFlipX.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace stage;

namespace {

struct TransitionFlipXTest : ::testing::Test {
    Director* d = nullptr;
    void SetUp() override {
        Director::resetForTests();
        d = Director::getInstance();
    }
    void TearDown() override { Director::resetForTests(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            d->mainLoop(1.0f / 60);
    }
};

} // namespace

TEST_F(TransitionFlipXTest, OutTurnsEdgeOnThenInTurnsBackFlat) {
    for (Orientation o : {Orientation::LeftOver, Orientation::RightOver}) {
        Director::resetForTests();
        Scene* out = Scene::create();
        Scene* in = Scene::create();
        // Both scenes are inspected after the handover, when the director no longer needs the
        // outgoing one.
        RefPtr<Scene> keepOut(out), keepIn(in);
        d->runWithScene(out);
        d->replaceScene(TransitionFlipX::create(0.6f, in, o));
        // The incoming scene uses the opposite sign, so the two halves read as one continuous
        // turn.
        float sign = o == Orientation::LeftOver ? 1.0f : -1.0f;

        steps(9); // 0.15 s: a quarter
        EXPECT_NEAR(out->getRotationY(), sign * 45, 1e-2);
        EXPECT_TRUE(out->isVisible());
        EXPECT_FALSE(in->isVisible());
        // The squash is about the centre of the design area.
        EXPECT_NEAR(out->getBoundingBox().size.width, 852 * std::cos(45 * 3.14159265f / 180), 0.5);
        // A width of 852 shrinks to about 602 at 45 degrees, while the middle stays at 852 / 2 =
        // 426.
        EXPECT_NEAR(out->getBoundingBox().getMidX(), 426, 1e-2);

        // 27 frames in total: halfway through the second half, with 45 of the 90 degrees left to
        // turn.
        steps(18); // 0.45 s
        EXPECT_FALSE(out->isVisible());
        EXPECT_TRUE(in->isVisible());
        EXPECT_NEAR(in->getRotationY(), -sign * 45, 1e-2);

        steps(9); // 0.6 s
        EXPECT_EQ(d->getRunningScene(), in);
        EXPECT_FLOAT_EQ(in->getRotationY(), 0);
        EXPECT_TRUE(in->isVisible());
        EXPECT_FALSE(out->isRunning());
    }
}

TEST_F(TransitionFlipXTest, AsTheFirstSceneItHandsOverToo) {
    Scene* in = Scene::create();
    // There is no outgoing scene here, so the transition must cope without one; 0.1 s is 6 frames.
    d->runWithScene(TransitionFlipX::create(0.1f, in, Orientation::LeftOver));
    steps(6);
    EXPECT_EQ(d->getRunningScene(), in);
    EXPECT_TRUE(in->isRunning());
}
