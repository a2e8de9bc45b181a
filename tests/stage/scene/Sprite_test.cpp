/*
 * Tests sprites on three levels: geometry and sizes read from the object, quads and draw calls
 * counted by a NullRenderer, and pixels read back from a rendered frame. Frames and textures come
 * from two caches shared by the whole process, which the fixture empties around each test. Tests
 * that need a sheet write it to the fixture's asset root first and then load it by name. In the
 * pixel tests a RefPtr holds the root node, and the root holds the sprites added to it.
 */
#include "stage/actions/Animate.h"
#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/render/ShaderProgram.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/SheetFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;

// The three weights add up to 1, so white stays white; pure red gives 0.299 * 255, about 76.
// Multiplying by v_fragmentColor first keeps tint and opacity working, and alpha passes through
// unchanged.
const char* kGreyFragment = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

// Gives each test empty caches, so a frame or texture loaded by one test cannot satisfy a lookup
// in the next.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        // Autoreleased nodes go first, then the frames and textures they were made from.
        AutoreleasePool::getInstance().clear();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    // left half red, right half blue, 8 x 4
    static std::shared_ptr<Texture> halves() {
        auto t = Texture::createFromImage(
            test::makeImage(8, 4, [](int x, int) { return x < 4 ? test::kRed : test::kBlue; }));
        // Without smoothing the edge between red and blue stays sharp when a test enlarges the
        // picture.
        t->setAntiAlias(false);
        return t;
    }
    // Being a member, it is built before SetUp and destroyed after TearDown, so the sheet files
    // written there last for the whole test.
    test::ScopedAssetRoot root_;
};

TEST_F(SpriteTest, TakesTheUntrimmedSizeAndDrawsTheTrimmedPartInPlace) {
    test::writeSheet(root_);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    // This is a copy taken before the flip, so its corners can be compared with the mirrored ones
    // below. The drawn part is 2 x 2 inside an untrimmed 10 x 6 picture.
    const Quad q = sprite->localQuad();
    EXPECT_EQ(q.bl.x, 7);
    EXPECT_EQ(q.bl.y, 3);
    EXPECT_EQ(q.tr.x, 9);
    EXPECT_EQ(q.tr.y, 5);
    // mirrored, the picture moves to the other side of the middle
    sprite->setFlippedX(true);
    // Mirroring is about the middle of the untrimmed width: x 7..9 becomes 10 - 9 = 1 to 10 - 7 =
    // 3. The texture coordinates swap sides too, so the new left edge samples what the right edge
    // did.
    EXPECT_EQ(sprite->localQuad().bl.x, 1);
    EXPECT_EQ(sprite->localQuad().tr.x, 3);
    EXPECT_FLOAT_EQ(sprite->localQuad().bl.u, q.br.u);
}

TEST_F(SpriteTest, MissingPicturesGiveAnEmptySpriteAndOneLine) {
    // The capture has to exist before the sprites are made, because the missing pictures are
    // reported during creation. Neither name contains the other, so the two counts stay separate.
    LogCapture capture;
    RefPtr<Sprite> fromFile = Sprite::create("nothing/here.png");
    RefPtr<Sprite> fromFrame = Sprite::createWithSpriteFrameName("nothing.png");
    ASSERT_TRUE(fromFile && fromFrame) << "the game can still place and remove them";
    EXPECT_EQ(fromFile->getContentSize(), Size::ZERO);
    EXPECT_EQ(capture.count("nothing/here.png"), 1);
    EXPECT_EQ(capture.count("nothing.png"), 1);
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 10, 10);
    // An empty sprite must also survive being visited, and add no quad to the frame.
    fromFile->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 0);
}

TEST_F(SpriteTest, ImageNamesFallBackToLoadedFrames) {
    test::writeSheet(root_);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    // No picture file of this name is needed: the loaded frame supplies the 4 x 2 size. A name
    // that is a real file, as below, gives the whole 16 x 16 sheet.
    RefPtr<Sprite> sprite = Sprite::create("upright.png");
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    RefPtr<Sprite> file = Sprite::create("sheet.png");
    EXPECT_EQ(file->getContentSize(), Size(16, 16));
}

TEST_F(SpriteTest, SpritesOfOneSheetBatchIntoOneDrawCall) {
    auto texture = halves();
    RefPtr<Node> root = Node::create();
    // The sprites use eight different cells and three z values, but one texture. Neither the cell
    // nor the z order may break the batch, so 50 quads still go out in one draw call.
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(texture, Rect(static_cast<float>(i % 8), 0, 1, 1));
        s->setPosition(static_cast<float>(i), static_cast<float>(i));
        root->addChild(s, i % 3);
    }
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 100, 100);
    root->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameStats().quads, 50);
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1);
}

TEST_F(SpriteTest, AnimationsChangeTheShownFrame) {
    test::writeSheet(root_);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    Director::resetForTests();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrameName("upright.png");
    scene->addChild(sprite);
    director->runWithScene(scene);
    Animation* animation = Animation::create(
        {cache.getSpriteFrameByName("turned.png"), cache.getSpriteFrameByName("trimmed.png")}, 0.2f);
    sprite->runAction(Animate::create(animation));
    // One step is enough to replace the initial frame with the animation's first one.
    director->mainLoop(1 / 60.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache.getSpriteFrameByName("turned.png")));
    // With the step above this makes 16 frames, about 0.27 s. That lies inside the second frame's
    // span of 0.2 to 0.4 s, so the check does not depend on what happens when the animation ends.
    for (int i = 0; i < 15; ++i)
        director->mainLoop(1 / 60.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache.getSpriteFrameByName("trimmed.png")));
    // The content size follows the shown frame, from 4 x 2 for the first picture to the untrimmed
    // 10 x 6 of this one.
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    Director::resetForTests();
}

// ---- pixels ---------------------------------------------------------------------------------

TEST_F(SpriteTest, MirroringSwapsTheSidesOnScreen) {
    RefPtr<Node> root = Node::create();
    Sprite* plain = Sprite::createWithTexture(halves());
    Sprite* mirrored = Sprite::createWithTexture(halves());
    for (Sprite* s : {plain, mirrored})
        s->setScale(8); // 64 x 32 on screen
    plain->setPosition(64, 96);
    mirrored->setPosition(64, 32);
    mirrored->setFlippedX(true);
    root->addChild(plain);
    root->addChild(mirrored);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    // Both sprites cover x 32..96 around their centre at 64, so 40 lies in the left half and 88 in
    // the right half.
    EXPECT_TRUE(f.at(40, 96).near(test::kRed)) << f.at(40, 96);
    EXPECT_TRUE(f.at(88, 96).near(test::kBlue)) << f.at(88, 96);
    EXPECT_TRUE(f.at(40, 32).near(test::kBlue)) << f.at(40, 32);
    EXPECT_TRUE(f.at(88, 32).near(test::kRed)) << f.at(88, 32);
}

TEST_F(SpriteTest, TurnedSheetFramesShowUpright) {
    test::writeSheet(root_);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    // The texture is in the cache only once the sheet has been loaded. Smoothing is turned off so
    // that neighbouring colours do not bleed into the probed points.
    TextureCache::getInstance().getTextureForKey("sheet.png")->setAntiAlias(false);
    RefPtr<Node> root = Node::create();
    Sprite* upright = Sprite::createWithSpriteFrameName("upright.png");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    for (Sprite* s : {upright, turned})
        s->setScale(16); // 64 x 32
    upright->setPosition(64, 96);
    turned->setPosition(64, 32);
    root->addChild(upright);
    root->addChild(turned);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    // Offsets from a sprite's centre, one in each quarter of the 64 x 32 picture. The same offsets
    // and colours serve both sprites, since a frame stored turned in the sheet must look just like
    // the upright one.
    struct Probe {
        int dx, dy;
        Pixel colour;
    } probes[] = {
        {-20, 8, test::kRed}, {20, 8, test::kGreen}, {-20, -8, test::kBlue}, {20, -8, test::kYellow}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(f.at(64 + p.dx, 96 + p.dy).near(p.colour))
            << "upright " << p.dx << "," << p.dy << " " << f.at(64 + p.dx, 96 + p.dy);
        EXPECT_TRUE(f.at(64 + p.dx, 32 + p.dy).near(p.colour))
            << "turned " << p.dx << "," << p.dy << " " << f.at(64 + p.dx, 32 + p.dy);
    }
}

TEST_F(SpriteTest, TintAndOpacityCascadeFromParents) {
    auto white = test::solidTexture(4, 4, {255, 255, 255, 255});
    // The texture is white, so the pixel shows the combined tint and opacity directly. Factors
    // multiply as fractions of 255: two opacities of 128 give 128 * 128 / 255, about 64. In the
    // last row the parent is black and fully transparent, so any leak to the child would show.
    struct Case {
        const char* name;
        std::uint8_t parentOpacity;
        Color3B parentColor;
        bool cascade;
        std::uint8_t opacity;
        Color3B color;
        Pixel expected; // over black
    } cases[] = {
        {"own tint", 255, Color3B::WHITE, true, 255, Color3B(255, 128, 0), {255, 128, 0, 255}},
        {"own fade", 255, Color3B::WHITE, true, 128, Color3B::WHITE, {128, 128, 128, 255}},
        {"parent fade cascades", 128, Color3B::WHITE, true, 255, Color3B::WHITE, {128, 128, 128, 255}},
        {"both fades multiply", 128, Color3B::WHITE, true, 128, Color3B::WHITE, {64, 64, 64, 255}},
        {"parent tint multiplies",
         255,
         Color3B(0, 255, 255),
         true,
         255,
         Color3B(255, 128, 255),
         {0, 128, 255, 255}},
        {"no cascade", 0, Color3B::BLACK, false, 255, Color3B::WHITE, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        Node* parent = Node::create();
        // The switches sit on the parent: it decides whether its own colour and opacity reach the
        // child.
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setCascadeColorEnabled(c.cascade);
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        Sprite* child = Sprite::createWithTexture(white);
        child->setScale(8);
        child->setPosition(64, 64);
        child->setOpacity(c.opacity);
        child->setColor(c.color);
        root->addChild(parent);
        parent->addChild(child);
        test::Frame f = test::renderTree(root);
        ASSERT_TRUE(f.ok());
        EXPECT_TRUE(f.at(64, 64).near(c.expected)) << c.name << ": " << f.at(64, 64);
    }
}

TEST_F(SpriteTest, ZOrderDecidesWhatIsOnTop) {
    RefPtr<Node> root = Node::create();
    Sprite* parent = Sprite::createWithTexture(test::solidTexture(8, 8, test::kRed));
    // Children inherit this scale. The parent covers x 32..96; `below` is centred on its left edge
    // and covers 0..64, while `above` is centred on its right edge and covers 64..128.
    parent->setScale(8);
    parent->setPosition(64, 64);
    Sprite* below = Sprite::createWithTexture(test::solidTexture(8, 8, test::kBlue));
    below->setPosition(0, 4); // half out to the left, behind the parent
    Sprite* above = Sprite::createWithTexture(test::solidTexture(8, 8, test::kGreen));
    above->setPosition(8, 4); // half out to the right, over the parent
    // Children with a negative z are drawn before their parent, the others after it. The order of
    // these two calls does not matter here, because the z values differ.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    root->addChild(parent);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.at(20, 64).near(test::kBlue)) << f.at(20, 64);  // the part of `below` outside the parent
    EXPECT_TRUE(f.at(40, 64).near(test::kRed)) << f.at(40, 64);   // the parent hides `below`
    EXPECT_TRUE(f.at(90, 64).near(test::kGreen)) << f.at(90, 64); // `above` covers the parent
    // equal z: the later sibling is on top; reordering changes that
    parent->reorderChild(above, -2);
    f = test::renderTree(root);
    // With z -2 the sprite is drawn before its parent, which now hides the part of it at x 90.
    EXPECT_TRUE(f.at(90, 64).near(test::kRed)) << f.at(90, 64);
}

TEST_F(SpriteTest, RotationAboutTheVerticalAxisSquashes) {
    RefPtr<Node> root = Node::create();
    Sprite* s = Sprite::createWithTexture(test::solidTexture(8, 8, test::kGreen));
    s->setScale(8); // 64 wide
    s->setPosition(64, 64);
    s->setRotationY(60); // cos 60 = 0.5: 32 wide
    root->addChild(s);
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    // The squashed sprite covers x 48..80. The points 14 away from the centre are inside it and
    // those 20 away are outside, although the unturned sprite would cover them too.
    EXPECT_TRUE(f.at(64 - 14, 64).near(test::kGreen)) << f.at(50, 64);
    EXPECT_TRUE(f.at(64 + 14, 64).near(test::kGreen)) << f.at(78, 64);
    EXPECT_TRUE(f.at(64 - 20, 64).near({0, 0, 0, 255})) << f.at(44, 64);
    EXPECT_TRUE(f.at(64 + 20, 64).near({0, 0, 0, 255})) << f.at(84, 64);
    s->setRotationY(90); // edge-on: nothing to see
    f = test::renderTree(root);
    EXPECT_TRUE(f.at(64, 64).near({0, 0, 0, 255})) << f.at(64, 64);
}

TEST_F(SpriteTest, GreyShaderDrawsShadesOfGrey) {
    auto grey =
        ShaderProgram::createWithSources(ShaderProgram::standardVertexSource(), kGreyFragment, "grey");
    // Attribute locations take effect when a program is linked, so this must come before link().
    grey->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_POSITION, ShaderProgram::VERTEX_ATTRIB_POSITION);
    ASSERT_TRUE(grey->link());
    RefPtr<Node> root = Node::create();
    Sprite* plain = Sprite::createWithTexture(test::solidTexture(4, 4, test::kRed));
    Sprite* greyed = Sprite::createWithTexture(test::solidTexture(4, 4, test::kRed));
    // Only one of two otherwise equal sprites gets the program. The plain one must stay red, which
    // shows that the program does not carry over to other sprites in the same frame.
    greyed->setShaderProgram(grey);
    for (Sprite* s : {plain, greyed})
        s->setScale(8);
    plain->setPosition(32, 64);
    greyed->setPosition(96, 64);
    root->addChild(plain);
    root->addChild(greyed);
    LogCapture capture;
    test::Frame f = test::renderTree(root);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(capture.count("grey"), 0) << "the program builds";
    EXPECT_TRUE(f.at(32, 64).near(test::kRed)) << f.at(32, 64);
    EXPECT_TRUE(f.at(96, 64).near({76, 76, 76, 255})) << f.at(96, 64);
}

} // namespace
} // namespace stage
