/*
 * Tests timed callbacks, per-frame updates and actions by stepping the director's main loop with
 * chosen time steps. A node records the time passed to each of its callbacks, and the tests
 * compare the number and values of those records. The node has to be in the running scene for its
 * callbacks to fire, so the fixture starts a scene before each test. The director is shared state
 * and is reset before and after.
 */
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"

#include <gtest/gtest.h>
#include <vector>

using namespace stage;

namespace {

constexpr float kStep = 1.0f / 60;

// Keeps one list per callback, so that a test can tell which of them ran. The position starts at
// -1, a value that the tests' rightward moves from 0 cannot produce.
struct Ticker : Node {
    std::vector<float> ticks;
    std::vector<float> others;
    std::vector<float> updates;
    float xSeenInUpdate = -1;
    void tick(float dt) { ticks.push_back(dt); }
    void other(float dt) { others.push_back(dt); }
    void update(float dt) override {
        updates.push_back(dt);
        xSeenInUpdate = getPositionX();
    }
};

struct SchedulerTest : ::testing::Test {
    Scene* scene = nullptr;
    void SetUp() override {
        Director::resetForTests();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::resetForTests(); }
    // The scene holds the node, so the returned pointer is good only while the node stays in the
    // scene.
    Ticker* ticker() {
        Ticker* t = createWithInit<Ticker>();
        scene->addChild(t);
        return t;
    }
    // Drives the whole main loop and not just the scheduler, so actions and the director's clock
    // advance as well.
    static void steps(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
};

} // namespace

TEST_F(SchedulerTest, IntervalsFireOncePerWholeIntervalWithoutDrift) {
    struct Case {
        float interval;
        float step;
        int frames;
        std::size_t fires;
    };
    // The expected count is the total time divided by the interval: 600 frames of 1/60 s are 10 s,
    // or 100 intervals of 0.1 s. A rounding error that built up over the frames would lose or add
    // a call.
    const Case cases[] = {
        {1.0f / 60, 1.0f / 60, 600, 600}, // once per frame, every frame, for ten seconds
        {0.1f, 1.0f / 60, 600, 100},      // every sixth frame
        {0.25f, 1.0f, 3, 12},             // a long step fires several times
        {0, 1.0f / 30, 7, 7},             // interval 0: every frame
        {1.0f / 60, 1.0f / 120, 600, 300},
    };
    for (const Case& c : cases) {
        Ticker* t = ticker();
        t->schedule(&Ticker::tick, c.interval);
        steps(c.frames, c.step);
        EXPECT_EQ(t->ticks.size(), c.fires) << "interval " << c.interval << " step " << c.step;
        // Comes after the count is read, because the scene may hold the last reference to the
        // node.
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, LeftoverTimeIsKeptBetweenSteps) {
    Ticker* t = ticker();
    t->schedule(&Ticker::tick, 0.1f);
    steps(1, 0.15f);
    EXPECT_EQ(t->ticks.size(), 1u);
    steps(1, 0.05f); // 0.05 left over + 0.05 = a second interval
    EXPECT_EQ(t->ticks.size(), 2u);
    // The callback gets the interval of 0.1 and not the 0.15 of the step that triggered it.
    EXPECT_FLOAT_EQ(t->ticks[0], 0.1f);
}

TEST_F(SchedulerTest, DelayRepeatAndOnce) {
    Ticker* t = ticker();
    // The 2 counts the repeats after the first call, so there are three calls. The first comes
    // after the delay of 1 s and not after delay plus interval.
    t->schedule(&Ticker::tick, 0.5f, 2, 1.0f); // at 1.0, 1.5, 2.0
    t->scheduleOnce(&Ticker::other, 0.25f);
    std::vector<int> firedAt;
    // Runs a full second past the last expected call, so a fourth one would be caught.
    for (int frame = 1; frame <= 180; ++frame) {
        std::size_t before = t->ticks.size();
        steps(1);
        if (t->ticks.size() != before)
            firedAt.push_back(frame);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{60, 90, 120}));
    EXPECT_EQ(t->others.size(), 1u);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    EXPECT_FALSE(t->isScheduled(&Ticker::other));
}

TEST_F(SchedulerTest, MemberFunctionsAreKeptApartAndUnscheduledByPointer) {
    Ticker* t = ticker();
    t->schedule(&Ticker::tick, 0);
    t->schedule(&Ticker::other, 0);
    steps(2);
    t->unschedule(&Ticker::tick);
    steps(3);
    EXPECT_EQ(t->ticks.size(), 2u);
    EXPECT_EQ(t->others.size(), 5u);
    // A lambda has no member pointer to be found by, so the name is its key for unscheduling.
    t->schedule([t](float) { t->ticks.push_back(-1); }, 0, "named");
    steps(1);
    t->unschedule("named");
    steps(1);
    EXPECT_EQ(t->ticks.size(), 3u);
}

TEST_F(SchedulerTest, PausesWhileOffStageOrPausedAndResumes) {
    Ticker* t = createWithInit<Ticker>();
    RefPtr<Node> keep(t); // not in a tree yet: without a holder it goes at the end of the frame
    t->schedule(&Ticker::tick, 0);
    t->scheduleUpdate();
    steps(2);
    EXPECT_TRUE(t->ticks.empty()); // not in the running scene yet
    scene->addChild(t);
    steps(2);
    EXPECT_EQ(t->ticks.size(), 2u);
    t->pause();
    steps(2);
    EXPECT_EQ(t->ticks.size(), 2u);
    t->resume();
    steps(1);
    EXPECT_EQ(t->ticks.size(), 3u);
    EXPECT_EQ(t->updates.size(), 3u);
}

TEST_F(SchedulerTest, TimeScaleSlowsFunctionsAndActionsAlike) {
    Ticker* t = ticker();
    t->schedule(&Ticker::tick, 1.0f / 60);
    t->scheduleUpdate();
    t->runAction(MoveBy::create(1, Vec2(60, 0)));
    Director::getInstance()->getScheduler()->setTimeScale(0.5f);
    // 60 frames at half speed are 0.5 s of scaled time: 30 ticks, and half of the 60 unit move.
    steps(60);
    EXPECT_EQ(t->ticks.size(), 30u);
    EXPECT_NEAR(t->getPositionX(), 30, 1e-3);
    EXPECT_FLOAT_EQ(t->updates.back(), kStep * 0.5f);
    steps(60);
    EXPECT_NEAR(t->getPositionX(), 60, 1e-4);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(Director::getInstance()->getTotalTime(), 2.0, 1e-4); // unscaled
}

TEST_F(SchedulerTest, ActionsRunBeforeUpdatesInTheSameFrame) {
    Ticker* t = ticker();
    t->scheduleUpdate();
    t->runAction(MoveBy::create(1, Vec2(60, 0)));
    steps(1);
    // One frame moves the node by 60 / 60 = 1. Had the update run first, it would have seen 0.
    EXPECT_NEAR(t->xSeenInUpdate, 1, 1e-4);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndScheduleFromInside) {
    Ticker* t = ticker();
    int added = 0;
    t->schedule(
        [&, t](float) {
            t->unschedule("self");
            // The inner callback refers to the local `added` and stays scheduled, so no frame may
            // be stepped once this test body has returned.
            t->schedule([&](float) { ++added; }, 0, "added");
        },
        0, "self");
    steps(1);
    EXPECT_EQ(added, 0); // starts with the next frame
    steps(2);
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(t->isScheduled("self"));
}
