/*
 * Launches a GameApplication against the shared Director and checks what the launch leaves there:
 * the surface bits asked for, the view, the design resolution and the running loading scene. The
 * tests read their results from the Director singleton, so the fixture resets it, with the
 * settings store, before and after a test. The second test goes on to drive the background and
 * foreground callbacks.
 */
#include "game/app/GameApplication.h"
#include "game/core/Scenes.h"
#include "stage/director/Director.h"
#include "stage/platform/View.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class GameApplicationLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::Settings::shared().clear();
    }
    void TearDown() override {
        stage::Director::resetForTests();
        stage::Settings::shared().clear();
    }
};

TEST_F(GameApplicationLaunch, AsksForTheSurfaceAndKeepsAViewThePlatformInstalled) {
    GameApplication app;
    app.initGLContextAttrs();
    const auto attrs = stage::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    auto* director = stage::Director::getInstance();
    auto view = std::make_unique<stage::HeadlessView>(1080, 1920);
    // setView takes over the unique_ptr, so the raw pointer is kept first to tell later whether
    // the launch left this very view in place.
    stage::View* installed = view.get();
    director->setView(std::move(view));

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(director->getView(), installed);
    EXPECT_EQ(director->getDesignResolutionSize().width, 852);
    EXPECT_EQ(director->getDesignResolutionSize().height, 1136);
    EXPECT_EQ(director->getResolutionPolicy(), stage::ResolutionPolicy::FixedHeight);
    // a 9:16 frame would show 639 units: just too narrow, so 640 across and the whole height and
    // a little more
    EXPECT_FLOAT_EQ(director->getMinVisibleWidth(), 640);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 640);
    // At 1080 / 640 = 1.6875 pixels a unit, 1920 pixels show about 1137.8 units, a little over the
    // design height of 1136.
    EXPECT_NEAR(director->getVisibleSize().height, 1920 / (1080 / 640.0f), 1e-2);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), loadingSceneName);
}

TEST_F(GameApplicationLaunch, CreatesAViewWhenNoneIsInstalledAndStopsInTheBackground) {
    GameApplication app;
    auto* director = stage::Director::getInstance();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_NE(director->getView(), nullptr);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    const double before = director->getTotalTime();
    director->mainLoop(1.0f / 60);
    // Compared exactly: a stopped director must not count even part of the step.
    EXPECT_EQ(director->getTotalTime(), before);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
}

} // namespace
