/*
 * Checks the actions that need more from their target than a plain Node offers: showing sprite
 * frames or a percentage. FrameNode and Bar supply those interfaces and record what they are told,
 * so the tests read the recorded values after stepping the main loop. A plain Node stands in for a
 * target that lacks them.
 */
#include "stage/actions/Actions.h"
#include "stage/actions/Animate.h"
#include "stage/actions/ProgressTarget.h"
#include "stage/director/Director.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace stage;

namespace {

struct FakeFrame : SpriteFrameLike {
    int id = 0;
    static FakeFrame* make(int id) {
        auto* f = new FakeFrame();
        f->id = id;
        // The creation reference goes to the autorelease pool, so a frame lives on only if
        // something retains it, as the RefPtr in FrameNode does.
        f->autorelease();
        return f;
    }
};

/// A node that shows frames, keeping the ids it was shown.
struct FrameNode : Node, FrameDisplay {
    RefPtr<SpriteFrameLike> shown;
    std::vector<int> history;
    RefPtr<SpriteFrameLike> displayedFrame() override { return shown; }
    void setDisplayFrame(SpriteFrameLike* frame) override {
        shown = frame;
        // An empty frame is recorded as -1. The cast is unchecked, so these tests must show
        // FakeFrame objects only.
        history.push_back(frame ? static_cast<FakeFrame*>(frame)->id : -1);
    }
};

struct Bar : Node, ProgressTarget {
    float percentage = 0;
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }
};

struct AnimateTest : ::testing::Test {
    Scene* scene = nullptr;
    void SetUp() override {
        Director::resetForTests();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::resetForTests(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(1.0f / 60);
    }
    static Animation* threeFrames(unsigned loops, bool restore) {
        Animation* a =
            Animation::create({FakeFrame::make(1), FakeFrame::make(2), FakeFrame::make(3)}, 0.2f, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
};

} // namespace

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndLoops) {
    FrameNode* n = createWithInit<FrameNode>();
    scene->addChild(n);
    auto* animate = Animate::create(threeFrames(2, false));
    // Two loops of three frames at 0.2 s each make 1.2 s, which is 72 steps.
    EXPECT_NEAR(animate->getDuration(), 1.2f, 1e-5);
    n->runAction(animate);
    std::vector<int> perFrame;
    for (int i = 0; i < 72; ++i) {
        steps(1);
        perFrame.push_back(static_cast<FakeFrame*>(n->shown.get())->id);
    }
    // Frame k of the 0.2 s grid shows from step 12k (its first full step is 12k + 1).
    EXPECT_EQ(perFrame[0], 1);
    // Index 11 is read after step 12, at 0.2 s, where the second frame takes over.
    EXPECT_EQ(perFrame[11], 2);
    EXPECT_EQ(perFrame[23], 3);
    EXPECT_EQ(perFrame[35], 1);
    EXPECT_EQ(perFrame[71], 3);
    // Over 72 steps the target is told just six times, once for each change of frame and not on
    // every step.
    EXPECT_EQ(n->history, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    FrameNode* n = createWithInit<FrameNode>();
    scene->addChild(n);
    n->setDisplayFrame(FakeFrame::make(9));
    n->runAction(Animate::create(threeFrames(1, true)));
    steps(36);
    EXPECT_EQ(static_cast<FakeFrame*>(n->shown.get())->id, 9);
    n->history.clear();

    // The reversed copy starts with frame 3 and also keeps the wish to restore the original.
    n->runAction(Animate::create(threeFrames(1, true))->reverse());
    steps(1);
    EXPECT_EQ(n->history, (std::vector<int>{3}));
    n->stopAllActions(); // stopping early restores too
    EXPECT_EQ(static_cast<FakeFrame*>(n->shown.get())->id, 9);
}

TEST_F(AnimateTest, TargetsWithoutTheInterfaceAreLeftAlone) {
    LogCapture log;
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(threeFrames(1, true)));
    plain->runAction(ProgressFromTo::create(1, 0, 100));
    // Both actions are stepped many times, but each complaint must be logged once, not once a
    // frame.
    steps(70);
    EXPECT_EQ(log.count("cannot show frames"), 1);
    EXPECT_EQ(log.count("shows no progress"), 1);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ProgressRunsFromTo) {
    Bar* bar = createWithInit<Bar>();
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(2, 100, 0));
    steps(30);
    // 0.5 s of 2 s is a quarter of the way from 100 down to 0.
    EXPECT_NEAR(bar->percentage, 75, 1e-3);
    steps(90);
    EXPECT_FLOAT_EQ(bar->percentage, 0);
}
