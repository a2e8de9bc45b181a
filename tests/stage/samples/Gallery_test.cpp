#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/render/TextureCache.h"
#include "stage/samples/Gallery.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

// The gallery needs no asset file and no GL to be built and run; on GL it draws without a single
// complaint (a shader that fails to build would say so).
TEST(Gallery, RunsWithoutAssetsAndDrawsCleanly) {
    test::ScopedAssetRoot empty;
    Director::resetForTests();
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(852, 1136, ResolutionPolicy::FixedHeight);
    SdlView* view = test::offscreenView(); // made before the capture: it logs what GL it got
    ASSERT_NE(view, nullptr);
    LogCapture capture;
    Scene* scene = Gallery::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getName(), "gallery");
    director->runWithScene(scene);
    for (int i = 0; i < 90; ++i)
        director->mainLoop(1 / 60.0f);

    NullRenderer null;
    director->drawScene(null);
    EXPECT_GT(null.lastFrameStats().quads, 20);
    EXPECT_GT(null.lastFrameStats().stencilLevels, 0);

    director->drawScene(*view->renderer());
    EXPECT_EQ(view->renderer()->lastFrameStats().drawCalls, null.lastFrameStats().drawCalls);
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
    Director::resetForTests();
    TextureCache::getInstance().removeAllTextures();
}

} // namespace
} // namespace stage
