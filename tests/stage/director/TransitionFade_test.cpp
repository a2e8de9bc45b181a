/*
 * Drives a fade between two scenes frame by frame through the director and checks what each scene
 * is told, what is drawn and when the old scene is freed. Scenes write their lifecycle calls to a
 * journal owned by the fixture, and a flag set in the destructor shows when one is released. Time
 * advances only through steps(), at 1/60 s a frame, so durations in the tests turn into frame
 * counts. The director is reset before and after each test because it is a shared instance.
 */
#include "stage/director/Director.h"
#include "stage/director/TransitionFade.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/render/NullRenderer.h"
#include "stage/scheduler/Scheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace stage;

namespace {

// The hooks write to the journal without calling the base class, and the tests still expect
// isRunning() to be true, so the running state must not hang on these hooks. The journal must be
// set before any hook runs, because they use it unchecked.
struct Watched : Scene {
    std::vector<std::string>* journal = nullptr;
    bool* gone = nullptr;
    int draws = 0;
    static Watched* make(std::vector<std::string>* journal, const std::string& name, bool* gone = nullptr) {
        Watched* s = createWithInit<Watched>();
        s->journal = journal;
        s->setName(name);
        s->gone = gone;
        return s;
    }
    ~Watched() override {
        if (gone)
            *gone = true;
    }
    void onEnter() override { journal->push_back("enter " + getName()); }
    void onEnterTransitionDidFinish() override { journal->push_back("ready " + getName()); }
    void onExitTransitionDidStart() override { journal->push_back("leaving " + getName()); }
    void onExit() override { journal->push_back("exit " + getName()); }
    void draw(Renderer&, const AffineTransform&) override { ++draws; }
};

struct TransitionFadeTest : ::testing::Test {
    Director* d = nullptr;
    std::vector<std::string> journal;
    bool oldGone = false;
    // Not an owning pointer: once oldGone is true it dangles and must not be used.
    Watched* old = nullptr;
    void SetUp() override {
        Director::resetForTests();
        d = Director::getInstance();
        old = Watched::make(&journal, "old", &oldGone);
        d->runWithScene(old);
        // The first frame lets the old scene finish entering; clearing the journal afterwards
        // keeps those entries out of what the tests compare.
        steps(1);
        journal.clear();
    }
    void TearDown() override { Director::resetForTests(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            d->mainLoop(1.0f / 60);
    }
};

} // namespace

TEST_F(TransitionFadeTest, NewSceneRunsAndOldIsGoneAfterTheDuration) {
    std::vector<std::string> observed;
    d->setSceneChangeObserver([&](Scene* s) { observed.push_back(s->getName()); });
    Watched* next = Watched::make(&journal, "new");
    // Holds the new scene independently of the transition, so its state can still be read after
    // the handover.
    RefPtr<Scene> keepNext(next);
    auto* fade = TransitionFade::create(0.2f, next, Color3B::BLACK);
    d->replaceScene(fade);
    steps(1);
    // Both are in the transition: the new scene has entered, the old has not exited.
    EXPECT_EQ(d->getRunningScene(), fade);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving old", "enter new"}));
    EXPECT_TRUE(old->isRunning());
    EXPECT_TRUE(next->isRunning());
    // Eleven frames have now run, about 0.183 s of 0.2 s, so the fade must still own both scenes.
    steps(10);
    EXPECT_EQ(d->getRunningScene(), fade);
    EXPECT_FALSE(oldGone);
    steps(1); // 12 steps = 0.2 s
    EXPECT_EQ(d->getRunningScene(), next);
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving old", "enter new", "exit old", "ready new"}));
    // The observer hears of the handover to the new scene, not of the transition scene that ran in
    // between.
    EXPECT_EQ(observed, (std::vector<std::string>{"new"}));
    EXPECT_TRUE(next->isRunning());
}

TEST_F(TransitionFadeTest, OverlayRisesThenFallsAndTheShownSceneSwapsInTheMiddle) {
    Watched* next = Watched::make(&journal, "new");
    auto* fade = TransitionFade::create(0.4f, next, Color3B::WHITE);
    RefPtr<Scene> keep(fade);
    d->replaceScene(fade);
    NullRenderer renderer;
    // Each half lasts 0.2 s, so 0.1 s is halfway up: 255 * 0.5 = 127.5, hence 128 with a tolerance
    // of 1. At 0.3 s the overlay is halfway down again.
    steps(6); // 0.1 s
    EXPECT_NEAR(fade->getOverlayOpacity(), 128, 1);
    EXPECT_FALSE(fade->isShowingInScene());
    // The frames run by steps() add nothing to the draw counts; this explicit call accounts for
    // the single draw.
    d->drawScene(renderer);
    EXPECT_EQ(old->draws, 1);
    EXPECT_EQ(next->draws, 0);
    steps(6); // 0.2 s
    EXPECT_EQ(fade->getOverlayOpacity(), 255);
    steps(6); // 0.3 s
    EXPECT_TRUE(fade->isShowingInScene());
    EXPECT_NEAR(fade->getOverlayOpacity(), 128, 1);
    d->drawScene(renderer);
    EXPECT_EQ(old->draws, 1);
    EXPECT_EQ(next->draws, 1);
    EXPECT_EQ(fade->getColor(), Color3B::WHITE);
}

TEST_F(TransitionFadeTest, TimeScaleStretchesItAndTouchesAreOffWhileItRuns) {
    int touches = 0;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    d->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    d->getScheduler()->setTimeScale(0.5f);
    Watched* next = Watched::make(&journal, "new");
    d->replaceScene(TransitionFade::create(0.2f, next));
    // At half speed 12 frames bring 0.1 s of scaled time, half the fade; the next 12 complete it.
    steps(12);
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(touches, 0);
    EXPECT_NE(d->getRunningScene(), next);
    steps(12);
    EXPECT_EQ(d->getRunningScene(), next);
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(touches, 1);
}

TEST_F(TransitionFadeTest, ReplacedMidwayBothScenesLeaveWithIt) {
    bool nextGone = false;
    Watched* next = Watched::make(&journal, "new", &nextGone);
    d->replaceScene(TransitionFade::create(0.5f, next));
    steps(5);
    Watched* other = Watched::make(&journal, "other");
    d->replaceScene(other);
    // One frame is enough to swap scenes and free both sides of the fade. The dispatcher, off
    // during a transition, must be on again even though the fade did not finish.
    steps(1);
    EXPECT_EQ(d->getRunningScene(), other);
    EXPECT_TRUE(oldGone);
    EXPECT_TRUE(nextGone);
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // Over 0.6 s more passes, longer than the rest of the 0.5 s fade, so a leftover timer would
    // have put the wrong scene on stage by now.
    steps(40);
    EXPECT_EQ(d->getRunningScene(), other);
}

TEST_F(TransitionFadeTest, ASceneWithoutAnythingToShowIsRefused) {
    EXPECT_EQ(TransitionFade::create(0.2f, nullptr), nullptr);
    EXPECT_EQ(TransitionFade::create(0.2f, old), nullptr); // already running
}
