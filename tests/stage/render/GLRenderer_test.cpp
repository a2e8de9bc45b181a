/*
 * Draws quads through the shared offscreen view's renderer and checks the pixels that come back. A
 * test opens a frame with begin(), or with beginFrame and its own setup, queues its draws, and
 * calls end(), which closes the frame before reading it. begin() shows a world of 128 x 128 units
 * on as many pixels, with y counting up, so the numbers given to rect() can be compared directly
 * with those given to Frame::at. Upload counts come from the renderer's stats, which describe the
 * frame closed last.
 */
#include "stage/render/GLRenderer.h"
#include "stage/render/ShaderProgram.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

// Draws quads straight through the view's renderer and reads the frame.
class GLRendererTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // null renderer_.
    void SetUp() override {
        view_ = test::offscreenView();
        ASSERT_NE(view_, nullptr);
        renderer_ = view_->renderer();
    }
    // (x, y) is the bottom-left corner. Images are stored top row first, so v is 1 along the
    // bottom edge and 0 along the top; swapping them would show textures upside down. The colour
    // is written as given, so a caller wanting transparency has to premultiply it.
    static Quad rect(float x, float y, float w, float h, Pixel colour = {255, 255, 255, 255}) {
        Quad q;
        auto set = [&](Vertex& v, float px, float py, float u, float tv) {
            v.x = px, v.y = py, v.u = u, v.v = tv;
            v.r = static_cast<std::uint8_t>(colour.r), v.g = static_cast<std::uint8_t>(colour.g);
            v.b = static_cast<std::uint8_t>(colour.b), v.a = static_cast<std::uint8_t>(colour.a);
        };
        set(q.bl, x, y, 0, 1);
        set(q.br, x + w, y, 1, 1);
        set(q.tl, x, y + h, 0, 0);
        set(q.tr, x + w, y + h, 1, 0);
        return q;
    }
    void begin(float r = 0, float g = 0, float b = 0) {
        renderer_->beginFrame(0, 0, test::kFrameSize, test::kFrameSize, r, g, b, 1);
    }
    test::Frame end() {
        renderer_->endFrame();
        test::Frame frame;
        frame.image.width = frame.image.height = test::kFrameSize;
        frame.image.rgba = view_->readPixels();
        return frame;
    }
    // Both pointers are borrowed: the view lives until the process ends and is shared by the tests
    // of this binary.
    SdlView* view_ = nullptr;
    Renderer* renderer_ = nullptr;
};

TEST_F(GLRendererTest, TexturesKeepTheirOrientationAndBlendPremultiplied) {
    // 2 x 2: red green on the top row, blue and half-transparent white below
    auto texture = Texture::createFromImage(test::makeImage(2, 2, [](int x, int y) {
        static const Pixel p[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                      {{0, 0, 255, 255}, {255, 255, 255, 128}}};
        return p[y][x];
    }));
    // Without smoothing each texel fills a plain 32 x 32 block of the 64 x 64 quad, so the points
    // at 10 and 50 sit well inside single blocks.
    texture->setAntiAlias(false);
    begin(1, 0, 0); // red background
    renderer_->drawQuad(texture.get(), rect(0, 0, 64, 64));
    test::Frame f = end();
    EXPECT_TRUE(f.at(10, 50).near({255, 0, 0, 255})) << f.at(10, 50);     // top-left texel
    EXPECT_TRUE(f.at(50, 50).near({0, 255, 0, 255})) << f.at(50, 50);     // top-right
    EXPECT_TRUE(f.at(10, 10).near({0, 0, 255, 255})) << f.at(10, 10);     // bottom-left
    // White at alpha 128 premultiplies to (128, 128, 128, 128). Over red that gives 128 + 255 *
    // 127 / 255 = 255 in the red channel and 128 in green and blue.
    EXPECT_TRUE(f.at(50, 10).near({255, 128, 128, 255})) << f.at(50, 10); // half white over red
}

TEST_F(GLRendererTest, VertexColourMultipliesTheTexture) {
    auto white = test::solidTexture(4, 4, {255, 255, 255, 255});
    begin();
    // colour (255, 128, 0) at opacity 128, premultiplied by the caller
    renderer_->drawQuad(white.get(), rect(0, 0, 32, 32, {128, 64, 0, 128}));
    // A null texture draws the plain vertex colour.
    renderer_->drawQuad(nullptr, rect(64, 0, 32, 32, {0, 0, 255, 255}));
    test::Frame f = end();
    // The texture is white, so the vertex colour passes through unchanged. Black adds nothing to
    // it, while alpha becomes 128 + 127 = 255 over the opaque background.
    EXPECT_TRUE(f.at(16, 16).near({128, 64, 0, 255})) << f.at(16, 16);
    EXPECT_TRUE(f.at(80, 16).near({0, 0, 255, 255})) << f.at(80, 16);
}

TEST_F(GLRendererTest, UploadsOncePerVersionAndShowsReplacedPixels) {
    auto texture = test::solidTexture(2, 2, {255, 0, 0, 255});
    begin();
    renderer_->drawQuad(texture.get(), rect(0, 0, 16, 16));
    end();
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1);
    begin();
    renderer_->drawQuad(texture.get(), rect(0, 0, 16, 16));
    end();
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0);
    // Replacing the image keeps the same Texture object, so the renderer has to notice the new
    // content and not just the pointer. The upload counts of the three frames are therefore 1, 0
    // and 1.
    texture->setImage(test::makeImage(2, 2, [](int, int) { return Pixel{0, 255, 0, 255}; }));
    begin();
    renderer_->drawQuad(texture.get(), rect(0, 0, 16, 16));
    test::Frame f = end();
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1);
    EXPECT_TRUE(f.at(8, 8).near({0, 255, 0, 255})) << f.at(8, 8);
}

TEST_F(GLRendererTest, StencilLevelsClipInsideAndOutside) {
    begin();
    // level 0: only inside x < 64; level 1 (inverted): not inside 16..32
    renderer_->beginStencilMask(1, false);
    // Quads drawn between beginStencilMask and endStencilMask shape the mask and leave no colour:
    // these are white, yet no white is expected in the frame.
    renderer_->drawQuad(nullptr, rect(0, 0, 64, 128));
    renderer_->endStencilMask();
    renderer_->beginStencilMask(1, true);
    renderer_->drawQuad(nullptr, rect(16, 0, 16, 128));
    renderer_->endStencilMask();
    renderer_->drawQuad(nullptr, rect(0, 0, 128, 128, {0, 255, 0, 255}));
    // Each mask needs its own pop. This one removes the inverted level, so the blue strip may
    // cover x 16..32 again but still ends at x = 64.
    renderer_->popStencil();
    renderer_->drawQuad(nullptr, rect(0, 100, 128, 28, {0, 0, 255, 255})); // level 0 only
    renderer_->popStencil();
    test::Frame f = end();
    EXPECT_TRUE(f.at(8, 50).near({0, 255, 0, 255})) << "inside both " << f.at(8, 50);
    EXPECT_TRUE(f.at(24, 50).near({0, 0, 0, 255})) << "in the inverted hole " << f.at(24, 50);
    EXPECT_TRUE(f.at(90, 50).near({0, 0, 0, 255})) << "outside level 0 " << f.at(90, 50);
    EXPECT_TRUE(f.at(24, 110).near({0, 0, 255, 255})) << "after the inner pop " << f.at(24, 110);
    EXPECT_TRUE(f.at(90, 110).near({0, 0, 0, 255})) << f.at(90, 110);
}

TEST_F(GLRendererTest, AFrameAreaDrawsOnlyBetweenTheBars) {
    // world 0..64 x 0..32 shown in the middle half of the surface's height: rows 32..95
    Renderer::FrameSetup setup;
    setup.width = 64;
    setup.height = 32;
    // The area is given in fractions of the surface: 0.25 * 128 = 32 rows of bar below it and 0.5
    // * 128 = 64 rows of picture. Both axes then show 2 pixels per world unit.
    setup.areaY = 0.25f;
    setup.areaHeight = 0.5f;
    setup.clear[2] = 1; // blue bars
    renderer_->beginFrame(setup);
    // The fill is hidden by the green quad inside the area; outside it the bars must stay blue, so
    // a fill that ignored the area would show up there as red.
    renderer_->fillScreen({255, 0, 0}, 255);
    renderer_->drawQuad(nullptr, rect(-100, -100, 300, 300, {0, 255, 0, 255})); // spills far out
    renderer_->drawQuad(nullptr, rect(0, 0, 32, 16, {255, 255, 255, 255}));     // the world's bottom-left quarter
    test::Frame f = end();
    const Pixel bar{0, 0, 255, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255};
    // Rows 31 and 96 touch the area from outside, and rows 0 and 127 are the ends of the surface.
    for (int x : {0, 64, 127}) {
        EXPECT_TRUE(f.at(x, 31).near(bar)) << "below " << x << " " << f.at(x, 31);
        EXPECT_TRUE(f.at(x, 96).near(bar)) << "above " << x << " " << f.at(x, 96);
        EXPECT_TRUE(f.at(x, 0).near(bar)) << f.at(x, 0);
        EXPECT_TRUE(f.at(x, 127).near(bar)) << f.at(x, 127);
    }
    EXPECT_TRUE(f.at(64, 95).near(green)) << f.at(64, 95);
    EXPECT_TRUE(f.at(100, 32).near(green)) << f.at(100, 32);
    EXPECT_TRUE(f.at(0, 32).near(white)) << "world (0, 0) is the area's corner " << f.at(0, 32);
    // The white quad of 32 x 16 units covers 64 x 32 pixels, x 0..63 and y 32..63, so this is its
    // last pixel and (64, 64) is already green.
    EXPECT_TRUE(f.at(63, 63).near(white)) << f.at(63, 63);
    EXPECT_TRUE(f.at(64, 64).near(green)) << f.at(64, 64);
}

TEST_F(GLRendererTest, ABrokenProgramLogsOnceAndFallsBack) {
    auto broken = ShaderProgram::createWithSources("this is not glsl", "nor this", "broken.vsh + broken.fsh");
    DrawState state;
    state.program = broken.get();
    // Capturing starts after the program is made, so the message counted here has to come from
    // drawing with it. Two frames are drawn to show that the second stays quiet while the quad
    // still appears in its own colour.
    LogCapture capture;
    for (int i = 0; i < 2; ++i) {
        begin();
        renderer_->drawQuad(nullptr, rect(0, 0, 32, 32, {255, 255, 0, 255}), state);
        test::Frame f = end();
        EXPECT_TRUE(f.at(16, 16).near({255, 255, 0, 255})) << f.at(16, 16);
    }
    EXPECT_EQ(capture.count("broken.vsh + broken.fsh"), 1);
}

} // namespace
} // namespace stage
