/*
 * Steps the loading scene frame by frame and checks when it hands over, through which transition
 * and to which scene. Tests store their keys first, then start() builds the scene, keeps its
 * single child as `layer` and runs it. runUntil and runUntilTransition move the director's clock,
 * while an observer set in SetUp notes scene changes with their times. A stored `FirstPlay` leads
 * to the title by a fade, its absence to the tutorial by a flip. The skip tests repeat both ways
 * with a tap or the back key.
 */
#include "game/core/Keys.h"
#include "game/app/Loading.h"
#include "game/core/Scenes.h"
#include "stage/base/RefPtr.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/director/TransitionFade.h"
#include "stage/director/TransitionFlipX.h"
#include "stage/input/EventDispatcher.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/storage/Settings.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60;
// One frame plus a microsecond: as a tolerance it lets an event fall a whole step away from its
// nominal time in spite of rounding.
constexpr double kFrame = 1.0 / 60 + 1e-6;

struct SceneChange {
    std::string name;
    double time;
};

// Runs the loading scene headless, stepping the director at 1/60 s as the runner does.
class LoadingTimeline : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::Settings::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::DeviceLanguage::setOverride("en");
        director()->setSceneChangeObserver([this](stage::Scene* scene) {
            changes.push_back({scene->getName(), director()->getTotalTime()});
        });
    }
    void TearDown() override {
        // The reference is dropped before the director is reset, so the fixture holds no node
        // across the reset.
        layer = nullptr;
        stage::Director::resetForTests();
        stage::Settings::shared().clear();
        stage::DeviceLanguage::clearOverride();
    }

    static stage::Director* director() { return stage::Director::getInstance(); }

    // Returns void because the ASSERT macros leave their function with a plain return.
    void start() {
        stage::Scene* scene = Loading::createScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        layer = dynamic_cast<Loading*>(scene->getChildAt(0));
        ASSERT_NE(layer, nullptr);
        director()->runWithScene(scene);
    }
    // Steps until the running scene is a transition of type T; returns the time it appeared.
    template <class T> double runUntilTransition(double limit) {
        // Looks after each step, so the returned time is that of the frame in which the transition
        // was first seen. Reaching the limit gives -1, which fails the callers' time checks.
        while (director()->getTotalTime() < limit) {
            director()->mainLoop(kStep);
            if (dynamic_cast<T*>(director()->getRunningScene()))
                return director()->getTotalTime();
        }
        return -1;
    }
    void runUntil(double time) {
        // The slack of 1e-9 keeps summed rounding from adding one more frame when the clock is a
        // hair short of the target.
        while (director()->getTotalTime() < time - 1e-9)
            director()->mainLoop(kStep);
    }

    std::vector<SceneChange> changes;
    stage::RefPtr<Loading> layer;
};

TEST_F(LoadingTimeline, ReturningPlayerFadesToTheTitleAtSeventeenSecondsWithTheLogosShown) {
    set(keys::FirstPlay, true);
    set(keys::tooEarly, true);
    start();

    runUntil(5.0 - kFrame);
    EXPECT_LT(layer->getWordcasSprite()->getOpacity(), 255); // still fading in until t = 5
    runUntil(16.5);
    EXPECT_EQ(layer->getWordcasSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getWordsSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getStudioSprite()->getOpacity(), 255);
    EXPECT_EQ(director()->getRunningScene()->getName(), loadingSceneName);

    const double fadeAt = runUntilTransition<stage::TransitionFade>(18);
    EXPECT_NEAR(fadeAt, 17.0, kFrame);
    EXPECT_EQ(layer->getWordcasSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getWordsSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getStudioSprite()->getOpacity(), 255);
    EXPECT_EQ(layer->getWordsSprite()->getRotationY(), 0);

    runUntil(18);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, loadingSceneName);
    EXPECT_EQ(changes[1].name, titleSceneName);
    // The title is reported 0.2 s after the fade appeared at 17.0. The transition itself is not in
    // the list, hence two entries.
    EXPECT_NEAR(changes[1].time, 17.2, 2 * kFrame);
    EXPECT_TRUE(get(keys::tooEarly)); // only the first-run path writes it
}

// `FirstPlay` stays unset after the clearing in SetUp, which selects the first-run path.
// `tooEarly` is stored as true so that its change to false can be seen.
TEST_F(LoadingTimeline, FirstRunSpinsTheWordsAwayAndFlipsToTheTutorial) {
    set(keys::tooEarly, true);
    start();
    runUntil(16.9);
    EXPECT_GT(layer->getLoadingLabel()->getNumberOfRunningActions(), 0u);

    runUntil(17.0 + kFrame);
    EXPECT_EQ(layer->getLoadingLabel()->getOpacity(), 0);
    EXPECT_EQ(layer->getLoadingLabel()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(get(keys::tooEarly));
    EXPECT_EQ(layer->getStudioSprite()->getOpacity(), 255); // fades only after 1.6 s

    // Taken at the start of the farewell, as the reference for the 100 units to the left checked
    // below.
    const stage::Vec2 wordsStart = layer->getWordsSprite()->getPosition();
    const double flipAt = runUntilTransition<stage::TransitionFlipX>(22);
    EXPECT_NEAR(flipAt, 20.8, kFrame);
    EXPECT_EQ(layer->getWordcasSprite()->getOpacity(), 0);
    EXPECT_EQ(layer->getStudioSprite()->getOpacity(), 0);
    // 1800 degrees are five full turns, so the words end facing the front again.
    EXPECT_NEAR(layer->getWordsSprite()->getRotationY(), 1800, 0.01);
    EXPECT_NEAR(layer->getWordsSprite()->getPositionX(), wordsStart.x - 100, 0.01);
    auto* flip = static_cast<stage::TransitionFlipX*>(director()->getRunningScene());
    EXPECT_FLOAT_EQ(flip->getDuration(), 0.6f);
    EXPECT_EQ(flip->getOrientation(), stage::Orientation::LeftOver);

    runUntil(22);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].name, tutorialSceneName);
    // The flip appears at 20.8 and lasts 0.6 s, which gives 21.4.
    EXPECT_NEAR(changes[1].time, 21.4, 2 * kFrame);
    EXPECT_FALSE(get(keys::FirstPlay));
}

TEST_F(LoadingTimeline, MissingSheetsAndParticleStillEndInTheTitle) {
    // Replaces the root chosen in SetUp and must come before start(). Frames cached earlier are
    // removed too, or the logos could still be found without their files.
    stage::Assets::shared().setBaseRoot(::testing::TempDir() + "no-such-asset-root");
    stage::SpriteFrameCache::getInstance().removeSpriteFrames(); // no logo frame anywhere
    set(keys::FirstPlay, true);
    start();
    runUntil(18);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].name, titleSceneName);
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
}

TEST_F(LoadingTimeline, StartStoresTheDeviceLanguage) {
    stage::DeviceLanguage::setOverride("ko");
    start();
    EXPECT_EQ(get(keys::currentLanguage), 7);
}

// A tap or the back key during the logos skips to the hand-over: the logos show as at t = 17 s and
// the hand-over runs at once, and only once (the timeline's own end no longer fires, and a second
// tap during the first-run farewell changes nothing).
struct SkipCase {
    const char* name;
    bool back;
    bool returning; // "FirstPlay" stored
};

class LoadingSkip : public LoadingTimeline, public ::testing::WithParamInterface<SkipCase> {
  protected:
    // Skips now; true when the key was kept (a tap is always taken).
    bool skip() {
        stage::EventDispatcher* dispatcher = director()->getEventDispatcher();
        if (GetParam().back)
            return dispatcher->dispatchBackKey();
        dispatcher->dispatchTouchBegan(stage::Vec2(400, 500));
        // A tap is a touch that begins and ends at the same point, so both events are sent.
        dispatcher->dispatchTouchEnded(stage::Vec2(400, 500));
        return true;
    }
};

TEST_P(LoadingSkip, SkipsToTheHandOverOnce) {
    set(keys::FirstPlay, GetParam().returning);
    set(keys::tooEarly, true);
    start();
    runUntil(2.0);
    EXPECT_LT(layer->getStudioSprite()->getOpacity(), 255); // not shown before t = 14
    EXPECT_TRUE(skip()); // the back key does not quit the game from the logos
    // Read with no step in between: the logos must be complete as soon as the event has been
    // handled.
    for (stage::Sprite* logo : {layer->getWordcasSprite(), layer->getWordsSprite(), layer->getStudioSprite()})
        EXPECT_EQ(logo->getOpacity(), 255);

    if (!GetParam().returning) {
        EXPECT_FALSE(get(keys::tooEarly));
        EXPECT_EQ(layer->getLoadingLabel()->getOpacity(), 0);
        runUntil(3.0);
        skip(); // again, during the farewell
        // The farewell takes 3.8 s from the first skip at 2.0, so the flip is due at 5.8. Had the
        // second skip at 3.0 restarted it, the flip would come at 6.8, still within the limit of 7
        // and so measured as late.
        const double flipAt = runUntilTransition<stage::TransitionFlipX>(7);
        EXPECT_NEAR(flipAt, 2.0 + 3.8, 2 * kFrame);
    } else {
        const double fadeAt = runUntilTransition<stage::TransitionFade>(3);
        EXPECT_NEAR(fadeAt, 2.0, 2 * kFrame);
        EXPECT_TRUE(get(keys::tooEarly));
    }

    runUntil(20); // past the timeline's own end
    // A second hand-over, from the repeated skip or from the timeline's end at 17 s, would add
    // entries here.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].name, GetParam().returning ? titleSceneName : tutorialSceneName);
}

INSTANTIATE_TEST_SUITE_P(TapOrBack, LoadingSkip,
                         ::testing::Values(SkipCase{"TapReturning", false, true}, SkipCase{"BackReturning", true, true},
                                           SkipCase{"TapFirstRun", false, false}, SkipCase{"BackFirstRun", true, false}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

} // namespace
