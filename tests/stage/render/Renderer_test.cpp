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
    // see-through, so that none hides another
    Quad q = unitQuad(0);
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        v->a = 128;
    std::vector<Quad> quads(20000, q);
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
        renderer.endStencilMask();
    }
    renderer.endFrame();
    // the frame reaches the backend at its end: the changes are read from there
    std::vector<Renderer::StencilState> masks, tests;
    for (const auto& s : renderer.stencilChanges())
        (s.mode == Mode::WriteMask ? masks : tests).push_back(s);
    ASSERT_EQ(masks.size(), 9u);
    EXPECT_EQ(masks.back().writeBit, 0u) << "the ninth mask writes no bit";
    ASSERT_GE(tests.size(), 2u);
    EXPECT_EQ(tests[tests.size() - 2].testMask, 0xFFu) << "and the test stays that of the eight";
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

namespace stage {
namespace {

Quad box(float x0, float y0, float x1, float y1, float tw = 0, float th = 0) {
    Quad q;
    q.bl.x = q.tl.x = x0, q.br.x = q.tr.x = x1;
    q.bl.y = q.br.y = y0, q.tl.y = q.tr.y = y1;
    q.bl.u = q.tl.u = 0, q.br.u = q.tr.u = tw ? (x1 - x0) / tw : 1;
    q.tl.v = q.tr.v = 0, q.bl.v = q.br.v = th ? (y1 - y0) / th : 1;
    return q;
}

// Sibling clipping nodes take bits not yet marked in the frame: a bit is cleared (a pass over the
// whole surface) only when all eight have been used.
TEST(Renderer, SiblingClipsTakeFreshStencilBitsBeforeClearingOne) {
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 10, 10);
    for (int i = 0; i < 9; ++i) {
        renderer.beginStencilMask(1, true);
        renderer.endStencilMask();
        renderer.popStencil();
    }
    renderer.endFrame();
    std::vector<unsigned> bits;
    std::vector<bool> clears;
    for (const auto& s : renderer.stencilChanges())
        if (s.mode == Mode::WriteMask) {
            bits.push_back(s.writeBit);
            clears.push_back(s.clearFirst);
        }
    EXPECT_EQ(bits, (std::vector<unsigned>{1, 2, 4, 8, 16, 32, 64, 128, 1}));
    EXPECT_EQ(clears, (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
    EXPECT_EQ(renderer.lastFrameStats().stencilClears, 1);
}

// Inside an inverted clip, a quad is drawn without the stencil test away from the mask's boxes and
// with it over them, each pixel once; inside a normal clip everything stays tested.
TEST(Renderer, InvertedClipsTestOnlyOverTheirMasks) {
    auto texture = test::solidTexture(100, 100, {255, 255, 255, 255});
    for (bool inverted : {true, false}) {
        NullRenderer renderer;
        renderer.setCountFill(true);
        renderer.beginFrame(0, 0, 100, 100);
        renderer.beginStencilMask(0.1f, inverted);
        renderer.drawQuad(texture.get(), box(40, 40, 60, 60));
        renderer.endStencilMask();
        renderer.drawQuad(texture.get(), box(0, 0, 100, 100, 100, 100));
        renderer.popStencil();
        renderer.endFrame();
        double open = 0, tested = 0;
        for (const auto& b : renderer.batches()) {
            if (b.stencil == Renderer::StencilState::Mode::WriteMask)
                continue;
            double area = 0;
            for (std::size_t i = 0; i + 3 < b.vertices.size(); i += 4)
                area += (b.vertices[i + 1].x - b.vertices[i].x) * (b.vertices[i + 2].y - b.vertices[i].y);
            (b.stencil == Renderer::StencilState::Mode::Test ? tested : open) += area;
        }
        if (inverted) {
            EXPECT_DOUBLE_EQ(open, 100 * 100 - 20 * 20);
            EXPECT_DOUBLE_EQ(tested, 20 * 20);
        } else {
            EXPECT_DOUBLE_EQ(open, 0);
            EXPECT_DOUBLE_EQ(tested, 100 * 100);
        }
        EXPECT_NEAR(renderer.lastFrameStats().filledScreens, 1.04, 1e-6) << "the mask and the picture";
    }
}

// Nearest filtering is chosen for a batch only when every quad shows texels one to one on whole pixels.
TEST(Renderer, PixelExactBatchesAreThoseShownOneToOneOnWholePixels) {
    auto texture = test::solidTexture(32, 32, {255, 255, 255, 255});
    // a piece of a quad at (10, 20) cut half a pixel in: it starts half a texel in as well
    Quad halfCut = box(10, 20, 42, 52, 32, 32);
    halfCut.bl.x = halfCut.tl.x = 10.5f;
    halfCut.bl.u = halfCut.tl.u = 0.5f / 32;
    struct Case {
        const char* name;
        Quad quad;
        bool exact;
    } cases[] = {
        {"one to one, whole pixels", box(10, 20, 42, 52, 32, 32), true},
        {"half a pixel off", box(10.5f, 20, 42.5f, 52, 32, 32), false},
        {"scaled up", box(10, 20, 74, 84, 64, 64), false}, // 32 texels over 64 pixels
        {"cut mid-pixel, grids agree", halfCut, true},
    };
    for (const Case& c : cases) {
        NullRenderer renderer;
        renderer.beginFrame(0, 0, 100, 100);
        renderer.drawQuad(texture.get(), c.quad);
        renderer.endFrame();
        ASSERT_EQ(renderer.batches().size(), 1u) << c.name;
        EXPECT_EQ(renderer.batches()[0].pixelExact, c.exact) << c.name;
    }
}

} // namespace
} // namespace stage

namespace stage {
namespace {

double areaOf(const NullRenderer::Recorded& b) {
    double area = 0;
    for (std::size_t i = 0; i + 3 < b.vertices.size(); i += 4)
        area += std::abs((b.vertices[i + 1].x - b.vertices[i].x) * (b.vertices[i + 2].y - b.vertices[i].y));
    return area;
}

// What a later opaque draw covers is left out of earlier draws; see-through, blended or clipped
// covers hide nothing.
TEST(Renderer, DrawsCoveredByLaterOpaqueOnesAreLeftOut) {
    auto below = test::solidTexture(100, 100, {0, 0, 255, 255});
    auto cover = test::solidTexture(100, 100, {255, 0, 0, 255});
    auto haze = test::solidTexture(100, 100, {255, 0, 0, 128});
    DrawState additive;
    additive.blend = BlendFunc::additive();
    struct Case {
        const char* name;
        Texture* top;
        DrawState state;
        std::uint8_t alpha;
        double belowLeft; // area of the first draw that reaches the backend
    } cases[] = {
        {"opaque cover", cover.get(), {}, 255, 100 * 100 - 50 * 100},
        {"faded cover", cover.get(), {}, 200, 100 * 100},
        {"translucent picture", haze.get(), {}, 255, 100 * 100},
        {"additive cover", cover.get(), additive, 255, 100 * 100},
    };
    for (const Case& c : cases) {
        NullRenderer renderer;
        renderer.beginFrame(0, 0, 100, 100);
        renderer.drawQuad(below.get(), box(0, 0, 100, 100, 100, 100));
        Quad top = box(0, 50, 100, 100, 100, 100);
        for (Vertex* v : {&top.bl, &top.br, &top.tl, &top.tr})
            v->a = c.alpha;
        renderer.drawQuad(c.top, top, c.state);
        renderer.endFrame();
        ASSERT_EQ(renderer.batches().size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(areaOf(renderer.batches()[0]), c.belowLeft) << c.name;
        EXPECT_EQ(renderer.batches()[0].texture, below.get()) << c.name;
    }

    // a turned quad goes only when wholly covered; the kept parts keep their texture coordinates
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 100, 100);
    Quad turned = box(10, 10, 30, 30);
    turned.tl.x -= 5, turned.tr.x -= 5;
    renderer.drawQuad(below.get(), turned);
    renderer.drawQuad(below.get(), box(0, 0, 100, 40, 100, 100)); // partly under the cover
    renderer.drawQuad(cover.get(), box(0, 0, 50, 100, 100, 100));
    renderer.endFrame();
    ASSERT_EQ(renderer.batches().size(), 2u) << "the turned quad is gone";
    const auto& kept = renderer.batches()[0].vertices;
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_FLOAT_EQ(kept[0].x, 50);
    EXPECT_FLOAT_EQ(kept[0].u, 0.5f);
    EXPECT_FLOAT_EQ(kept[1].u, 1.0f);
}

// Thin opaque rows (the opaque strips of a hill) hide what lies under them; a quad that many
// small covers would cut into too many pieces is still cut by the large ones.
TEST(Renderer, ThinOpaqueStripsAndLargeCoversHideWhatIsBelow) {
    auto below = test::solidTexture(100, 100, {0, 0, 255, 255});
    auto cover = test::solidTexture(100, 100, {255, 0, 0, 255});
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 1000, 1000);
    renderer.drawQuad(below.get(), box(0, 0, 1000, 100, 100, 100));
    std::vector<Quad> rows;
    for (int y = 0; y < 100; y += 4)
        rows.push_back(box(0, static_cast<float>(y), 1000, static_cast<float>(y + 4), 100, 100));
    renderer.drawQuads(cover.get(), rows.data(), rows.size());
    renderer.drawQuad(below.get(), box(0, 200, 1000, 1000, 100, 100));
    // a grid of small covers over the top part, and one large one over its left half
    std::vector<Quad> dots;
    for (int x = 0; x < 1000; x += 50)
        for (int y = 200; y < 1000; y += 100)
            dots.push_back(box(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 40),
                               static_cast<float>(y + 40), 100, 100));
    dots.push_back(box(0, 200, 500, 1000, 100, 100));
    renderer.drawQuads(cover.get(), dots.data(), dots.size());
    renderer.endFrame();
    ASSERT_EQ(renderer.batches().size(), 3u) << "the strip-covered draw is gone";
    EXPECT_DOUBLE_EQ(areaOf(renderer.batches()[1]), 500.0 * 800) << "the large cover cuts the top draw";
}

// In one batch later quads lie over earlier ones: an opaque picture hides the copies of itself drawn
// before it (a backdrop's mirrored copies), while see-through quads hide nothing and the order of
// what is kept stays.
TEST(Renderer, OpaqueQuadsHideEarlierOnesOfTheirOwnBatch) {
    auto picture = test::solidTexture(100, 100, {0, 0, 255, 255});
    auto haze = test::solidTexture(100, 100, {0, 0, 255, 128});
    struct Case {
        const char* name;
        Texture* texture;
        double area; // of the batch that reaches the backend
    } cases[] = {
        {"opaque", picture.get(), 100 * 60 + 100 * 60 + 100 * 100},
        {"see-through", haze.get(), 100 * 100 + 100 * 100 + 100 * 100},
    };
    for (const Case& c : cases) {
        NullRenderer renderer;
        renderer.beginFrame(0, 0, 100, 100);
        const Quad quads[] = {box(0, -60, 100, 40, 100, 100), box(0, 60, 100, 160, 100, 100),
                              box(0, 0, 100, 100, 100, 100)};
        renderer.drawQuads(c.texture, quads, 3);
        renderer.endFrame();
        ASSERT_EQ(renderer.batches().size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(areaOf(renderer.batches()[0]), c.area) << c.name;
        // what is left of the copy above keeps its place before the picture
        EXPECT_FLOAT_EQ(renderer.batches()[0].vertices.back().y, 100) << c.name;
    }
}

} // namespace
} // namespace stage
