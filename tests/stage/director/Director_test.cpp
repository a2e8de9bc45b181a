/*
 * Drives the Director without a window: frame sizes come from a HeadlessView or from setFrameSize,
 * and time from direct calls of mainLoop. The first tests cover the mapping between frame pixels
 * and design units, with the visible rectangle and the screen anchors that follow from it. The
 * later ones cover scene changes, which wait for the end of a step once a scene is running, and
 * the counting of time. Watched scenes write their life cycle into a journal, so the order of
 * events is checked and not just the outcome. The Director is one shared object, so it is reset
 * before and after each test.
 */
#include "stage/actions/DelayTime.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/platform/View.h"
#include "stage/render/NullRenderer.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace stage;

namespace {

struct DirectorTest : ::testing::Test {
    Director* d = nullptr;
    std::vector<std::string> journal; // outlives the scene still running at teardown
    void SetUp() override {
        Director::resetForTests();
        d = Director::getInstance();
    }
    void TearDown() override { Director::resetForTests(); }
    // Steps are a sixtieth of a second long before any time scale. A scene change asked for before
    // or during a step has been made when that step returns.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            d->mainLoop(1.0f / 60);
    }
};

// A scene that reports on itself: entering, being ready and leaving go to the journal, and the
// destructor raises a flag owned by the test. The flag tells a scene that was released from one
// that has merely left.
struct Watched : Scene {
    std::vector<std::string>* journal = nullptr;
    bool* gone = nullptr;
    // The journal has to be set before the scene runs, because onEnter follows the pointer
    // unchecked. gone may stay null where the release is of no interest, and must otherwise
    // outlive the scene.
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
    void onExit() override { journal->push_back("exit " + getName()); }
};

} // namespace

TEST_F(DirectorTest, FixedHeightShowsTheWholeHeightAndACentredWidth) {
    d->setDesignResolutionSize(852, 1136, ResolutionPolicy::FixedHeight);
    struct Case {
        float w, h;
        float visibleWidth;
    };
    // The full height of 1136 units fits the frame, and the width follows: 1080 by 1920 shows 1080
    // * 1136 / 1920 = 639 units. A square frame shows 1136, more than the design's 852, so its
    // left edge lies at 426 - 568 = -142.
    const Case cases[] = {
        {852, 1136, 852}, {1080, 1920, 639}, {1440, 1920, 852}, {1536, 1536, 1136}, {426, 568, 852}};
    for (const Case& c : cases) {
        d->setView(std::make_unique<HeadlessView>(c.w, c.h));
        Rect v = d->getVisibleRect();
        EXPECT_NEAR(v.size.width, c.visibleWidth, 1e-3) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.size.height, 1136);
        EXPECT_NEAR(v.getMidX(), 426, 1e-3);
        EXPECT_FLOAT_EQ(v.origin.y, 0);
        EXPECT_EQ(d->getVisibleSize(), v.size);
        EXPECT_EQ(d->getVisibleOrigin(), v.origin);
        // The window size stays the design's, whatever part of it is visible.
        EXPECT_EQ(d->getWinSize(), Size(852, 1136));
    }
}

TEST_F(DirectorTest, FrameSizeComesFromTheViewElseFromSetFrameSize) {
    EXPECT_EQ(d->getFrameSize(), Size(852, 1136));
    // No view is set yet, so this size decides what is visible.
    d->setFrameSize(Size(1080, 1920));
    EXPECT_NEAR(d->getVisibleSize().width, 639, 1e-3);
    // From here the view's frame counts, and no longer the size set above.
    d->setView(std::make_unique<HeadlessView>(1136, 1136));
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 1136);
    LogCapture log;
    d->setFrameSize(Size(0, 10));
    d->setDesignResolutionSize(-1, 10, ResolutionPolicy::FixedHeight);
    // Both bad sizes are refused with one log line apiece, and the design size stays as it was.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(d->getDesignResolutionSize(), Size(852, 1136));
}

TEST_F(DirectorTest, FramePixelsConvertToDesignUnitsAndBack) {
    d->setView(std::make_unique<HeadlessView>(1080, 1920));
    Rect v = d->getVisibleRect();
    // Frame pixels count downwards from the top left and design units upwards from the bottom
    // left, so pixel (0, 0) is the top of the visible rectangle, at y = 1136.
    EXPECT_TRUE(d->convertFrameToDesign(0, 0).fuzzyEquals(Vec2(v.getMinX(), 1136), 1e-3f));
    EXPECT_TRUE(d->convertFrameToDesign(1080, 1920).fuzzyEquals(Vec2(v.getMaxX(), 0), 1e-3f));
    EXPECT_TRUE(d->convertFrameToDesign(540, 960).fuzzyEquals(Vec2(426, 568), 1e-3f));
    Vec2 p(300, 200);
    Vec2 px = d->convertDesignToFrame(p);
    EXPECT_TRUE(d->convertFrameToDesign(px.x, px.y).fuzzyEquals(p, 1e-3f));
}

TEST_F(DirectorTest, ATallFrameShowsTheNarrowestWidthAndMoreRowsAndAWideOneFollowsTheHeight) {
    d->setDesignResolutionSize(852, 1136, ResolutionPolicy::FixedHeight);
    d->setMinVisibleWidth(640);
    struct Case {
        const char* shape;
        float w, h;
        float visibleX, visibleWidth; // design units
        float extra;                  // design rows shown below 0 and above 1136, each
        float columnX, columnWidth;   // the play column
    };
    // The width a 16:9 frame shows at full height, about 2019.6 units, which puts its left edge
    // near 426 - 1009.8 = -583.8.
    const float wide = 1136.0f * 1280 / 720;
    // At 1080 by 1920 the full height would show 639 units, one short of the minimum, so the width
    // sets the scale instead: 1080 / 640 = 1.6875 pixels a unit. The height then holds 1920 /
    // 1.6875 = 1137.8 rows, about 0.9 extra at either end. At 1080 by 2340 it is 1386.7 rows,
    // about 125.3 extra at either end. The left edge is 426 - 640 / 2 = 106.
    const Case cases[] = {
        {"3:4 tablet", 1536, 2048, 0, 852, 0, 0, 852},
        {"9:16 phone (639 wide at the full height: just too narrow)", 1080, 1920, 106, 640, (1920 / 1.6875f - 1136) / 2, 106, 640},
        {"9:19.5 phone", 1080, 2340, 106, 640, (2340 / 1.6875f - 1136) / 2, 106, 640},
        {"9:21 phone", 1080, 2520, 106, 640, (2520 / 1.6875f - 1136) / 2, 106, 640},
        {"16:9 landscape window", 1280, 720, 426 - wide / 2, wide, 0, 0, 852},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        d->setView(std::make_unique<HeadlessView>(c.w, c.h));
        const Rect v = d->getVisibleRect();
        EXPECT_NEAR(v.origin.x, c.visibleX, 1e-2);
        EXPECT_NEAR(v.size.width, c.visibleWidth, 1e-2);
        EXPECT_NEAR(v.origin.y, -c.extra, 1e-2);
        EXPECT_NEAR(v.size.height, 1136 + 2 * c.extra, 1e-2);
        EXPECT_TRUE(ScreenAnchors::leftBottom().fuzzyEquals(Vec2(c.visibleX, -c.extra), 1e-2f));
        EXPECT_TRUE(ScreenAnchors::rightTop().fuzzyEquals(Vec2(c.visibleX + c.visibleWidth, 1136 + c.extra), 1e-2f));
        // The play column is the visible width cut to the design's own 852 units: on the phones it
        // equals the visible rectangle, on the landscape window it stays at 0 to 852.
        const Rect column = ScreenAnchors::playColumn();
        EXPECT_NEAR(column.origin.x, c.columnX, 1e-2);
        EXPECT_NEAR(column.size.width, c.columnWidth, 1e-2);
        EXPECT_FLOAT_EQ(column.origin.y, v.origin.y) << "the column has the screen's whole height";
        EXPECT_FLOAT_EQ(column.size.height, v.size.height);

        // the frame's corners are the visible rectangle's, its centre the design's
        EXPECT_TRUE(d->convertFrameToDesign(0, 0).fuzzyEquals(Vec2(v.getMinX(), v.getMaxY()), 1e-2f));
        EXPECT_TRUE(d->convertFrameToDesign(c.w, c.h).fuzzyEquals(Vec2(v.getMaxX(), v.getMinY()), 1e-2f));
        EXPECT_TRUE(d->convertFrameToDesign(c.w / 2, c.h / 2).fuzzyEquals(Vec2(426, 568), 1e-2f));
        const Vec2 p(300, 200);
        const Vec2 px = d->convertDesignToFrame(p);
        EXPECT_TRUE(d->convertFrameToDesign(px.x, px.y).fuzzyEquals(p, 1e-3f));

        // a drawn frame covers the whole surface: no bars
        NullRenderer renderer;
        d->drawScene(renderer);
        const Renderer::FrameSetup& f = renderer.frameSetup();
        EXPECT_TRUE(Rect(f.left, f.bottom, f.width, f.height).equals(v));
        // The area is measured in fractions of the surface, so an origin of 0 and a size of 1 fill
        // it.
        EXPECT_NEAR(f.areaX, 0, 1e-4);
        EXPECT_NEAR(f.areaY, 0, 1e-4);
        EXPECT_NEAR(f.areaWidth, 1, 1e-4);
        EXPECT_NEAR(f.areaHeight, 1, 1e-4);
    }
    LogCapture log;
    // A negative minimum is refused with a log line, and the 640 set earlier stays in force.
    d->setMinVisibleWidth(-1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FLOAT_EQ(d->getMinVisibleWidth(), 640);
    // d is used again after the reset, so the reset has to clear the Director in place; a new
    // object would leave the pointer dangling.
    Director::resetForTests();
    EXPECT_FLOAT_EQ(d->getMinVisibleWidth(), 0) << "a reset lets the width follow the frame again";
}

TEST_F(DirectorTest, ScreenAnchorsFollowTheVisibleRectAfresh) {
    // No minimum width is set here, so the rows stay at 0 to 1136 and the left edge is 426 - 639 /
    // 2 = 106.5.
    d->setView(std::make_unique<HeadlessView>(1080, 1920));
    Rect v = ScreenAnchors::visibleRect();
    float x0 = v.origin.x, w = v.size.width;
    EXPECT_TRUE(ScreenAnchors::center().fuzzyEquals(Vec2(x0 + w / 2, 568), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::left().fuzzyEquals(Vec2(x0, 568), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::right().fuzzyEquals(Vec2(x0 + w, 568), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::top().fuzzyEquals(Vec2(x0 + w / 2, 1136), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::bottom().fuzzyEquals(Vec2(x0 + w / 2, 0), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::leftTop().fuzzyEquals(Vec2(x0, 1136), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::rightTop().fuzzyEquals(Vec2(x0 + w, 1136), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::leftBottom().fuzzyEquals(Vec2(x0, 0), 1e-3f));
    EXPECT_TRUE(ScreenAnchors::rightBottom().fuzzyEquals(Vec2(x0 + w, 0), 1e-3f));
    // Setting a view is enough to move the anchors; no call is needed to refresh them.
    d->setView(std::make_unique<HeadlessView>(852, 1136));
    EXPECT_FLOAT_EQ(ScreenAnchors::leftBottom().x, 0);
    EXPECT_FLOAT_EQ(ScreenAnchors::rightTop().x, 852);
}

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheSafePointAndReleasesTheOldScene) {
    std::vector<std::string> observed;
    d->setSceneChangeObserver([&](Scene* s) { observed.push_back(s->getName()); });
    bool firstGone = false;
    d->runWithScene(Watched::make(&journal, "first", &firstGone));
    // The first scene is entered at once, without a step, as there is none to leave.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "ready first"}));
    steps(1);

    Watched* second = Watched::make(&journal, "second");
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene()->getName(), "first"); // not yet
    steps(1);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_TRUE(firstGone);
    // The old scene leaves before the new one enters, so the two are not active together.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "ready first", "exit first", "enter second",
                                                 "ready second"}));

    // Asked from inside a step: the swap comes at the end of that same step.
    Watched* third = Watched::make(&journal, "third");
    // The scheduled call gets a bare pointer and runs in a later step, so the test holds a
    // reference that keeps the scene alive until then.
    RefPtr<Scene> keep(third);
    second->scheduleOnce([&](float) { d->replaceScene(third); }, 0, "go");
    steps(1);
    EXPECT_EQ(d->getRunningScene(), third);
    EXPECT_EQ(observed, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(DirectorTest, ASceneOnItsWayOutTakesNoMoreTouchesAndTheNextTakesThem) {
    // A button that leaves the scene, tapped twice before the swap, must leave it once.
    int leaves = 0;
    std::vector<std::string> heard;
    auto listenOn = [&](Scene* scene, const std::string& name) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [&, name](Touch*, Event*) {
            heard.push_back(name);
            if (name == "first") {
                ++leaves;
                d->replaceScene(Watched::make(&journal, "second"));
            }
            return true;
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    };
    Watched* first = Watched::make(&journal, "first");
    d->runWithScene(first);
    listenOn(first, "first");
    steps(1);

    // Both taps arrive before a step, while "first" is still the running scene. The first tap asks
    // for the swap, and from then on the scene hears no touches; a second delivery would make
    // leaves 2 and ask for another scene.
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(10, 10));
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(10, 10));
    EXPECT_EQ(leaves, 1);
    steps(1);
    ASSERT_EQ(d->getRunningScene()->getName(), "second");
    listenOn(d->getRunningScene(), "second");
    d->getEventDispatcher()->dispatchTouchBegan(Vec2(10, 10));
    // The blocked tap is dropped, not saved for the next scene: "second" hears just the tap sent
    // after the swap.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DirectorTest, SceneReplacedBeforeItRanIsCleanedUpAndReleased) {
    d->runWithScene(Watched::make(&journal, "first"));
    // a scene that sets an action running on itself while it is built, as chapter scenes do
    bool pendingGone = false;
    Watched* pending = Watched::make(&journal, "pending", &pendingGone);
    // The action has five seconds to run and the test takes one step, so the scene must be
    // released with its action unfinished.
    pending->runAction(DelayTime::create(5));
    d->replaceScene(pending);
    // The later request wins: "pending" gives way before any step could enter it, and so leaves no
    // trace in the journal.
    d->replaceScene(Watched::make(&journal, "last"));
    steps(1);
    EXPECT_TRUE(pendingGone);
    EXPECT_EQ(d->getRunningScene()->getName(), "last");
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "ready first", "exit first", "enter last",
                                                 "ready last"}));
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndCountsNoTime) {
    Scene* s = Scene::create();
    d->runWithScene(s);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, 0, "t");
    steps(3);
    d->stopAnimation();
    steps(5);
    // The five steps taken while stopped add no ticks, and below no frames and no time either.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(d->isAnimating());
    d->startAnimation();
    d->getScheduler()->setTimeScale(0.25f);
    steps(3);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(d->getTotalFrames(), 6u);
    // Total time ignores the time scale: six counted steps of 1/60 make 0.1 seconds, though the
    // last three ran at a quarter speed. The ticks are unaffected too, since an interval of 0
    // fires once a step.
    EXPECT_NEAR(d->getTotalTime(), 0.1, 1e-6);
}

TEST_F(DirectorTest, NullScenesAreRefused) {
    LogCapture log;
    d->runWithScene(nullptr);
    d->replaceScene(nullptr);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    // A step without any scene has to get through as well.
    steps(1);
}

TEST_F(DirectorTest, ResetStartsClean) {
    bool gone = false;
    d->runWithScene(Watched::make(&journal, "s", &gone));
    d->getScheduler()->setTimeScale(3);
    steps(2);
    Director::resetForTests();
    EXPECT_TRUE(gone);
    // The reset lets the running scene leave in the normal way before it is released, so onExit
    // still writes to the journal.
    EXPECT_EQ(journal.back(), "exit s");
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_FLOAT_EQ(d->getScheduler()->getTimeScale(), 1);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    EXPECT_EQ(d->getView(), nullptr);
}
