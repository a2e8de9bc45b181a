#include "stage/platform/SdlView.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <SDL2/SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace stage {
namespace {

// The screenshot is the frame as the window shows it: top of the world at the top of the file,
// opaque.
TEST(SdlView, ScreenshotWritesTheFrameTopRowFirst) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frameWidth(), test::kFrameSize);
    EXPECT_FALSE(view->isHeadless());
    Renderer* r = view->renderer();
    r->beginFrame(0, 0, test::kFrameSize, test::kFrameSize, 0, 0, 0, 0); // cleared transparent
    Quad top;
    auto set = [](Vertex& v, float x, float y) { v.x = x, v.y = y, v.g = 0, v.b = 0; };
    set(top.bl, 0, 96), set(top.br, 128, 96), set(top.tl, 0, 128), set(top.tr, 128, 128);
    r->drawQuad(nullptr, top);
    r->endFrame();

    auto path =
        std::filesystem::temp_directory_path() / ("stage-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(view->saveScreenshot(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, test::kFrameSize);
    EXPECT_EQ(rgba->h, test::kFrameSize);
    auto at = [rgba](int x, int y) {
        return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    };
    EXPECT_EQ(at(5, 5)[0], 255) << "the red band is the file's top rows";
    EXPECT_EQ(at(5, 120)[0], 0);
    EXPECT_EQ(at(5, 120)[3], 255) << "screenshots are opaque";
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);
}

TEST(SdlView, ScreenshotToAnUnwritablePathFails) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->saveScreenshot("/nonexistent-folder/for/shot.png"));
}

} // namespace
} // namespace stage
