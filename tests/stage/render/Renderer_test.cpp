/*
 * Checks the renderer's bookkeeping through NullRenderer, looking at counts, recorded changes and
 * matrices instead of pixels. Quads wait in a batch until a different texture or state, the end of
 * the frame or the death of their texture turns them into a draw call. That is why the frame stats
 * are read after endFrame, while the stencil changes and the projection can also be looked at
 * inside a frame.
 */
#include "stage/render/NullRenderer.h"
#include "stage/render/Renderer.h"
#include "stage/render/ShaderProgram.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

using Mode = Renderer::StencilState::Mode;

// A 1 x 1 quad with its left edge at x. Only positions are set, and the bottom corners rely on the
// default y; colours and texture coordinates keep their defaults too.
Quad unitQuad(float x) {
    Quad q;
    q.bl.x = x, q.br.x = x + 1, q.tl.x = x, q.tr.x = x + 1;
    q.tl.y = q.tr.y = 1;
    return q;
}

TEST(Renderer, BatchesRunsOfTheSameTextureAndState) {
    auto a = test::solidTexture(2, 2, {255, 0, 0, 255});
    auto b = test::solidTexture(2, 2, {0, 255, 0, 255});
    auto program = ShaderProgram::createWithSources("void main(){}", "void main(){}", "custom");
    DrawState additive;
    additive.blend = BlendFunc::additive();
    DrawState custom;
    custom.program = program.get();

    struct Step {
        Texture* texture;
        DrawState state;
    };
    // Only neighbouring quads are merged. Textures a, b, a cost 3 calls and not 2, because
    // regrouping them would change which quad is painted over which.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int drawCalls;
    } cases[] = {
        {"one texture", {{a.get(), {}}, {a.get(), {}}, {a.get(), {}}}, 1},
        {"textures alternate", {{a.get(), {}}, {b.get(), {}}, {a.get(), {}}}, 3},
        {"blend changes", {{a.get(), {}}, {a.get(), additive}, {a.get(), {}}}, 3},
        {"program changes", {{a.get(), {}}, {a.get(), custom}, {a.get(), custom}}, 2},
        {"colour only", {{nullptr, {}}, {nullptr, {}}}, 1},
    };
    // One renderer serves all the cases, so the counts also show that a new frame starts from
    // zero.
    NullRenderer renderer;
    for (const Case& c : cases) {
        renderer.beginFrame(0, 0, 100, 100);
        float x = 0;
        for (const Step& s : c.steps)
            renderer.drawQuad(s.texture, unitQuad(x++), s.state);
        renderer.endFrame();
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(renderer.lastFrameStats().quads, static_cast<int>(c.steps.size())) << c.name;
    }
}

TEST(Renderer, LongRunsSplitAtSixteenBitIndices) {
    NullRenderer renderer;
    renderer.setRecording(false);
    // 20000 quads make 80000 vertices, but a 16-bit index reaches only 65536 of them, which is
    // 16384 quads. The rest has to go into a second draw call.
    std::vector<Quad> quads(20000, unitQuad(0));
    renderer.beginFrame(0, 0, 10, 10);
    renderer.drawQuads(nullptr, quads.data(), quads.size());
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 20000);
    EXPECT_EQ(renderer.lastFrameStats().vertices, 80000);
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 2);
}

TEST(Renderer, RejectsMeshesWithIndicesOutOfRange) {
    NullRenderer renderer;
    Vertex v[3];
    // With 3 vertices the valid indices are 0 to 2, so the 3 points past the end. The mesh is
    // dropped whole, leaving no draw call.
    const std::uint16_t bad[3] = {0, 1, 3};
    renderer.beginFrame(0, 0, 10, 10);
    renderer.drawTriangles(nullptr, v, 3, bad, 3);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 0);
}

TEST(Renderer, NestedClippingCombinesLevelBits) {
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 10, 10);
    renderer.beginStencilMask(1, false); // level 0, normal
    renderer.endStencilMask();
    renderer.beginStencilMask(0.5f, true); // level 1, inverted
    renderer.endStencilMask();
    renderer.popStencil();
    renderer.popStencil();
    renderer.endFrame();
    const auto& s = renderer.stencilChanges();
    // One change for the frame start, two for each of the two masks (writing, then testing) and
    // one for each pop: 1 + 4 + 2 = 7.
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].mode, Mode::Off); // frame start
    EXPECT_EQ(s[1].mode, Mode::WriteMask);
    EXPECT_EQ(s[1].writeBit, 1u);
    EXPECT_EQ(s[2].mode, Mode::Test);
    EXPECT_EQ(s[2].testMask, 1u);
    EXPECT_EQ(s[2].testRef, 1u);
    EXPECT_EQ(s[3].mode, Mode::WriteMask);
    // Each level owns one stencil bit, 1 for level 0 and 2 for level 1.
    EXPECT_EQ(s[3].writeBit, 2u);
    EXPECT_FLOAT_EQ(s[3].alphaThreshold, 0.5f);
    // inside level 0's mask and outside level 1's
    EXPECT_EQ(s[4].testMask, 3u);
    // The mask 3 compares both bits, and the reference 1 wants bit 0 set and bit 1 clear. An
    // inverted level thus joins the mask but not the reference.
    EXPECT_EQ(s[4].testRef, 1u);
    EXPECT_EQ(s[5].mode, Mode::Test);
    EXPECT_EQ(s[5].testMask, 1u);
    EXPECT_EQ(s[6].mode, Mode::Off) << "the last pop ends clipping";
}

TEST(Renderer, ClippingDeeperThanTheStencilClipsNothingAndShowsNoMask) {
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 10, 10);
    for (int i = 0; i < 9; ++i) {
        renderer.beginStencilMask(1, false);
        // The ninth mask is left open, so that its own change is the last one recorded when it is
        // checked below.
        if (i < 8)
            renderer.endStencilMask();
    }
    // the ninth mask writes no bit
    EXPECT_EQ(renderer.stencilChanges().back().mode, Mode::WriteMask);
    EXPECT_EQ(renderer.stencilChanges().back().writeBit, 0u);
    renderer.endStencilMask();
    // Eight levels use up all 8 bits, giving 0xFF. Closing the ninth adds nothing to the test, so
    // the eight outer levels go on clipping.
    EXPECT_EQ(renderer.stencilChanges().back().testMask, 0xFFu);
    renderer.endFrame();
}

TEST(Renderer, ProjectionMapsTheShownRectangleToClipSpace) {
    NullRenderer renderer;
    renderer.beginFrame(-50, 0, 200, 100);
    const float* m = renderer.projection();
    // The matrix is stored by columns, with the scale in m[0] and m[5] and the shift in m[12] and
    // m[13]. Here x is scaled by 2 / 200 and shifted by -0.5, so -50 gives -1 and -50 + 200 = 150
    // gives 1.
    auto clip = [m](float x, float y) { return std::pair{m[0] * x + m[12], m[5] * y + m[13]}; };
    EXPECT_FLOAT_EQ(clip(-50, 0).first, -1);
    EXPECT_FLOAT_EQ(clip(-50, 0).second, -1);
    EXPECT_FLOAT_EQ(clip(150, 100).first, 1);
    EXPECT_FLOAT_EQ(clip(150, 100).second, 1);
    renderer.endFrame();
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// Where a world point lands on screen (normalised device coordinates) through a projection.
std::pair<float, float> project(const float* m, float x, float y) {
    float cx = m[0] * x + m[4] * y + m[12];
    float cy = m[1] * x + m[5] * y + m[13];
    // A flat projection has w = 1 everywhere. Under perspective w changes with x, and dividing by
    // it is what makes the far side smaller. The point is taken at z = 0, so the third column is
    // left out.
    float w = m[3] * x + m[7] * y + m[15];
    return {cx / w, cy / w};
}

TEST(Renderer, TurnedPicturesShrinkOnTheFarSide) {
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 200, 100);
    float flat[16];
    // A copy is kept because the projection is changed below and has to be compared with its
    // earlier state.
    std::copy(renderer.projection(), renderer.projection() + 16, flat);
    for (float angle : {40.0f, -40.0f}) {
        renderer.pushRotationYPerspective(angle, 100, 50, 400);
        const float* m = renderer.projection();
        // the pivot stays where it was
        EXPECT_NEAR(project(m, 100, 50).first, project(flat, 100, 50).first, 1e-5);
        EXPECT_NEAR(project(m, 100, 50).second, project(flat, 100, 50).second, 1e-5);
        // the height of the left and right edges of a squashed picture
        float left = project(m, 60, 100).second - project(m, 60, 0).second;
        // The edges at x = 60 and x = 140 lie 40 units either side of the pivot at 100, so a
        // difference in height can only come from the turn.
        float right = project(m, 140, 100).second - project(m, 140, 0).second;
        if (angle > 0)
            EXPECT_GT(left, right) << "turning positive, the right side goes away";
        else
            EXPECT_LT(left, right);
        renderer.popProjection();
        // The comparison is exact: popping has to bring back the saved matrix, since undoing the
        // turn by calculation could leave rounding errors.
        EXPECT_TRUE(std::equal(flat, flat + 16, renderer.projection()));
    }
    renderer.endFrame();
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// A label re-rendering or a node going away may free a texture whose quads wait in the batch.
TEST(Renderer, ATextureDyingMidFrameIsDrawnFirst) {
    NullRenderer renderer;
    auto texture = test::solidTexture(2, 2, {255, 0, 0, 255});
    renderer.beginFrame(0, 0, 10, 10);
    renderer.drawQuad(texture.get(), Quad{});
    // Nothing is submitted yet; the quad is still waiting and refers to the texture.
    EXPECT_TRUE(renderer.batches().empty());
    // Dropping the last reference destroys the texture, which must push out the waiting batch
    // first. Otherwise the batch would be drawn later with a texture that is gone.
    texture.reset();
    ASSERT_EQ(renderer.batches().size(), 1u);
    renderer.drawQuad(nullptr, Quad{});
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 2);
}

} // namespace
} // namespace stage
