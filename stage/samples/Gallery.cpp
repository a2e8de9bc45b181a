/*
 * Builds a showcase scene from pictures computed by formula. createScene walks a table of section
 * functions and hands them one shared layer plus a corner position, and the sections place their
 * nodes in that layer's coordinates. The pictures come from small colour functions that paint()
 * runs for each pixel; it keeps the result in TextureCache under a name, so sections asking for
 * the same figure or bar share one texture. Several sections run endless actions, while other
 * nodes stay still as a fixed reference to compare against.
 */
#include "stage/samples/Gallery.h"

#include "stage/actions/Animate.h"
#include "stage/actions/CompositeActions.h"
#include "stage/actions/DelayTime.h"
#include "stage/actions/FadeActions.h"
#include "stage/actions/MoveActions.h"
#include "stage/actions/ProgressFromTo.h"
#include "stage/actions/RotateActions.h"
#include "stage/actions/ScaleActions.h"
#include "stage/actions/TintTo.h"
#include "stage/render/Image.h"
#include "stage/render/ShaderProgram.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/ClippingNode.h"
#include "stage/scene/DrawNode.h"
#include "stage/scene/Layer.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace stage {

namespace {

constexpr float kW = Gallery::kCellWidth;
constexpr float kH = Gallery::kCellHeight;

struct Rgba {
    float r, g, b, a; // straight alpha, 0..1
};

// Paints a texture pixel by pixel; `paint(x, y)` gets pixel centres, y up from the bottom.
std::shared_ptr<Texture> paint(const std::string& name, int w, int h,
                               const std::function<Rgba(float, float)>& colour) {
    // The name alone is the key: on a hit the size and the colour function are ignored. Two
    // different pictures therefore need two different names, or the second caller gets the first
    // one's pixels.
    if (auto cached = TextureCache::getInstance().getTextureForKey(name))
        return cached;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row 0 of the buffer is the top of the image while the colour function counts y
            // upwards, so the row is flipped here. With h = 80, row 0 is sampled at y = 79.5 and
            // row 79 at y = 0.5.
            Rgba c = colour(x + 0.5f, static_cast<float>(h - y) - 0.5f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Clamping first keeps the result inside a byte, and adding 0.5 before the cast rounds
            // to the nearest value instead of down: 0.5 becomes 128, not 127.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
        }
    }
    auto texture = Texture::createFromImage(std::move(image), name);
    // A null texture is ignored by addTexture, so a failure is not cached and the caller receives
    // the null.
    TextureCache::getInstance().addTexture(name, texture);
    return texture;
}

// Coverage of a disc, smoothed over one pixel so edges do not stair-step.
float disc(float x, float y, float cx, float cy, float r) {
    // Coverage is one half exactly on the circle. For r = 20 it is 1 up to a distance of 19.5 and
    // reaches 0 at 20.5.
    return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

// Lays one straight-alpha colour on another. The colours are weighted by how much each contributes
// and divided by the combined alpha, which keeps the result straight as well. Half-transparent red
// over opaque blue gives alpha 1 and an equal mix of both. The early return for zero alpha avoids
// dividing by zero where neither colour covers the pixel.
Rgba over(Rgba top, Rgba below) {
    float a = top.a + below.a * (1 - top.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

// A round little figure (64 x 80): body, head, eyes; `step` swings the feet for two frames.
Rgba figure(float x, float y, int step) {
    // Starts fully transparent and paints from back to front: each over() call puts its disc on
    // top of what is already there. Changing the order changes what hides what, for example the
    // eyes must come after the head.
    Rgba c{0, 0, 0, 0};
    // Step 0 puts the feet at x = 17 and 47, wide apart; step 1 puts them at 27 and 37, close
    // together. Swapping the two steps gives the walk.
    float swing = step == 0 ? -5.0f : 5.0f;
    c = over({0.20f, 0.18f, 0.25f, disc(x, y, 22 + swing, 8, 7)}, c);
    c = over({0.20f, 0.18f, 0.25f, disc(x, y, 42 - swing, 8, 7)}, c);
    c = over({0.95f, 0.55f, 0.20f, disc(x, y, 32, 30, 20)}, c);
    // a raised right arm, so a mirrored figure looks mirrored
    for (int i = 0; i < 5; ++i)
        c = over({0.95f, 0.55f, 0.20f, disc(x, y, 48.0f + i * 2, 34.0f + i * 5, 4)}, c);
    // The hand caps the arm, whose last disc sits at (56, 54).
    c = over({0.99f, 0.85f, 0.65f, disc(x, y, 57, 60, 5)}, c);
    c = over({0.99f, 0.85f, 0.65f, disc(x, y, 32, 58, 17)}, c);
    c = over({0.10f, 0.10f, 0.15f, disc(x, y, 26, 61, 3)}, c);
    c = over({0.10f, 0.10f, 0.15f, disc(x, y, 38, 61, 3)}, c);
    c = over({0.95f, 0.30f, 0.30f, disc(x, y, 24, 73, 6)}, c);
    return c;
}

// The step is part of the name because paint() caches by name; without it both walking frames
// would show the same picture.
std::shared_ptr<Texture> figureTexture(int step) {
    return paint("gallery/figure" + std::to_string(step), 64, 80,
                 [step](float x, float y) { return figure(x, y, step); });
}

// A bubble with a dark rim and rounded corners, 48 x 48: stretches as a nine-patch.
std::shared_ptr<Texture> bubbleTexture() {
    return paint("gallery/bubble", 48, 48, [](float x, float y) {
        // Both distances are zero inside the square from 12 to 36, so d measures how far a pixel
        // lies beyond it. Past a corner both count, and their hypotenuse is what rounds the
        // outline.
        float dx = std::max({12 - x, x - 36, 0.0f});
        float dy = std::max({12 - y, y - 36, 0.0f});
        float d = std::hypot(dx, dy); // distance past the inner square
        // The rim colour blends in between d = 8.5 and 9.5, and the alpha drops to zero between
        // 11.5 and 12.5. The outermost pixels along a straight side are at d = 11.5 and stay
        // opaque, so it is the corners that get cut away.
        float outside = std::clamp(d - 11.5f, 0.0f, 1.0f);
        float rim = std::clamp(d - 8.5f, 0.0f, 1.0f);
        Rgba fill{1.0f, 0.97f, 0.88f, 1};
        Rgba edge{0.35f, 0.22f, 0.12f, 1};
        Rgba c{fill.r + (edge.r - fill.r) * rim, fill.g + (edge.g - fill.g) * rim,
               fill.b + (edge.b - fill.b) * rim, 1};
        c.a = 1 - outside;
        return c;
    });
}

// Soft light: opaque core, fading ring (the kind of picture fog holes are cut with).
std::shared_ptr<Texture> lightTexture() {
    return paint("gallery/light", 96, 96, [](float x, float y) {
        float r = std::hypot(x - 48, y - 48);
        // Alpha is 1 inside radius 24, then steps down to 0.6 and falls evenly to 0 at radius 48.
        // The position of the cut in addClipping follows from this slope.
        float a = r < 24 ? 1.0f : std::clamp(1 - (r - 24) / 24, 0.0f, 1.0f) * 0.6f;
        return Rgba{1, 1, 0.8f, a};
    });
}

std::shared_ptr<Texture> checkerTexture() {
    return paint("gallery/checker", 64, 64, [](float x, float y) {
        // Integer division turns the position into 8-pixel squares; an even sum of column and row
        // is dark, which makes the bottom-left square dark.
        bool dark = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2 == 0;
        return dark ? Rgba{0.15f, 0.2f, 0.35f, 1} : Rgba{0.3f, 0.45f, 0.7f, 1};
    });
}

// A colourful strip: the grey shader shows it in shades of grey next to itself.
std::shared_ptr<Texture> rainbowTexture() {
    return paint("gallery/rainbow", 96, 48, [](float x, float y) {
        // Runs through the hue circle once from left to right, as a value from 0 to 6. Each
        // channel uses the same curve shifted by n: at h = 0, f(5) is 1 while f(3) and f(1) are 0,
        // which is red; at h = 2 only f(3) is 1, which is green.
        float h = x / 96 * 6;
        auto f = [h](float n) {
            float k = std::fmod(n + h, 6.0f);
            return 1 - std::clamp(std::min(k, 4 - k), 0.0f, 1.0f);
        };
        // Brightness rises from about 0.6 at the bottom to 1 at the top, so the strip has light
        // and dark to compare besides its hues.
        float shade = 0.6f + 0.4f * (y / 48);
        return Rgba{f(5) * shade, f(3) * shade, f(1) * shade, 1};
    });
}

std::shared_ptr<Texture> barTexture() {
    return paint("gallery/bar", 200, 24, [](float x, float y) {
        // Distance to the nearest side. Pixels on the border are sampled 0.5 inside it and get
        // half alpha; the next ones in are fully opaque.
        float edge = std::min({x, 200 - x, y, 24 - y});
        float a = std::clamp(edge, 0.0f, 1.0f);
        float t = x / 200;
        return Rgba{0.2f + 0.7f * t, 0.8f - 0.3f * t, 0.3f, a};
    });
}

// A sheet made in code: two frames, the second stored turned clockwise, so the gallery shows a
// rotated frame the way a packed sheet would hold it.
std::shared_ptr<Texture> sheetTexture() {
    // The width of 144 is 64 for the upright frame plus 80 for the turned one, which takes up its
    // height sideways and needs just 64 rows.
    return paint("gallery/sheet", 144, 80, [](float x, float y) {
        float fromTop = 80 - y;
        if (x < 64)
            return figure(x, y, 0);
        if (x >= 64 && x < 144 && fromTop < 64) {
            // stored column u (0..79) is upright row from the top, stored row v is upright column
            float u = x - 64, v = fromTop;
            // The stored column becomes the figure's height above its feet and the stored row its
            // distance from the left. The feet therefore lie at column 64 with the head pointing
            // right, and the figure's left side is at the top.
            return figure(v, u, 1);
        }
        // The 16 rows below the turned frame belong to neither frame and stay clear.
        return Rgba{0, 0, 0, 0};
    });
}

// Works on premultiplied colour: the grey is scaled by alpha just as the channels were, so alpha
// passes through unchanged. The three weights add up to 1, which keeps white white and the grey no
// larger than the alpha. The two varyings have to match the vertex shader by name and type, or the
// program does not link.
const char* kGreyFragmentSource = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// The cell behind a section: a panel with a thin frame.
void addCell(Node* layer, float x, float y) {
    DrawNode* frame = DrawNode::create();
    // An inset of 6 on all sides leaves a gap of 12 between neighbouring panels.
    Vec2 corners[4] = {{x + 6, y + 6}, {x + kW - 6, y + 6}, {x + kW - 6, y + kH - 6}, {x + 6, y + kH - 6}};
    frame->drawPolygon(corners, 4, Color4F(0.12f, 0.13f, 0.18f, 1), 2, Color4F(0.35f, 0.38f, 0.48f, 1));
    // Order -10 lies above the backdrop at -20 and below the section nodes, which use 0 or more.
    layer->addChild(frame, -10);
}

} // namespace

Scene* Gallery::createScene() {
    Scene* scene = Scene::create();
    if (!scene)
        return nullptr;
    scene->setName("gallery");
    Layer* layer = Layer::create();
    // Without a layer the caller still gets a valid, named scene, only with nothing in it.
    if (!layer)
        return scene;
    scene->addChild(layer);

    LayerColor* backdrop = LayerColor::create(Color4B(24, 26, 34, 255));
    layer->addChild(backdrop, -20);

    // three columns, five rows from the top
    using Section = void (*)(Node*, float, float);
    // Read as rows from the top and columns from the left; a null entry leaves its cell blank,
    // without even a panel. A new section needs an entry here, and a sixth row would also need the
    // loop bound changed and room below.
    const Section sections[5][3] = {
        {addSprites, addEdgeOnSpin, addClipping},     {addProgressBar, addNinePatch, addGreyShader},
        {addLayerColor, addDrawNode, addSheetFrames}, {addLabels, addDigitLabel, addParticles},
        {addMenuButtons, nullptr, nullptr},
    };
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (!sections[row][col])
                continue;
            float x = col * kW;
            // Rows are counted down from the top edge at 1136, while y grows upwards. Row 0 starts
            // at 909 and row 4 at 1, so five rows of 227 just fit.
            float y = 1136 - (row + 1) * kH;
            addCell(layer, x, y);
            sections[row][col](layer, x, y);
        }
    }
    return scene;
}

void Gallery::addSprites(Node* layer, float x, float y) {
    // plain, tinted, faded, mirrored; the plain one walks through two frames
    const char* names[4] = {"plain", "tinted", "faded", "mirrored"};
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(figureTexture(0));
        s->setName(names[i]);
        // Steps of 65 leave one unit between figures that are 64 wide.
        s->setPosition(x + 44 + i * 65.0f, y + kH / 2);
        layer->addChild(s);
        if (i == 0) {
            Animation* walk = Animation::create(
                {SpriteFrame::create(figureTexture(0)), SpriteFrame::create(figureTexture(1))}, 0.2f);
            s->runAction(RepeatForever::create(Animate::create(walk)));
        }
        if (i == 1)
            s->setColor(Color3B(120, 200, 255));
        if (i == 2)
            s->setOpacity(110);
        if (i == 3)
            s->setFlippedX(true);
    }
    // tint changing over time under the row
    Sprite* cycling = Sprite::createWithTexture(figureTexture(1));
    cycling->setScale(0.5f);
    cycling->setPosition(x + kW / 2, y + 32);
    // The last tint is plain white, so each round ends on the untinted picture and the next one
    // starts from there without a jump.
    cycling->runAction(RepeatForever::create(Sequence::create(
        TintTo::create(1, 255, 80, 80), TintTo::create(1, 80, 255, 120), TintTo::create(1, 255, 255, 255))));
    layer->addChild(cycling);
}

void Gallery::addEdgeOnSpin(Node* layer, float x, float y) {
    // the logo spin: five turns about the vertical axis, seen edge-on, then a rest
    Sprite* card = Sprite::createWithTexture(checkerTexture());
    card->setScale(2);
    card->setPosition(x + kW / 2, y + kH / 2);
    // 1800 degrees is a whole number of turns, so the card faces forward during the rest and the
    // next spin begins from the same pose.
    card->runAction(
        RepeatForever::create(Sequence::create(RotateBy::createY(1.2f, 1800), DelayTime::create(0.8f))));
    layer->addChild(card);
    Sprite* still = Sprite::createWithTexture(checkerTexture());
    still->setScale(0.75f);
    still->setRotationY(60); // half its width
    still->setPosition(x + 40, y + 40);
    layer->addChild(still);
}

void Gallery::addClipping(Node* layer, float x, float y) {
    // fog with a hole: an inverted clipping node over a checker, its stencil a soft light that only
    // cuts where it is more than 40 % opaque; the light drifts to show the hole follows it
    Node* stencil = Node::create();
    Sprite* hole = Sprite::createWithTexture(lightTexture());
    hole->setPosition(x + kW / 2 - 50, y + kH / 2);
    // Starts 50 left of the centre and moves 100 right and back, so the hole swings evenly about
    // the middle of the cell.
    hole->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.5f, Vec2(100, 0)), MoveBy::create(1.5f, Vec2(-100, 0)))));
    stencil->addChild(hole);
    // The stencil is given to the clipping node and is not added to the layer itself.
    ClippingNode* fog = ClippingNode::create(stencil);
    fog->setInverted(true);
    // With the light's falloff, 0.6 * (1 - (r - 24) / 24) drops to 0.4 at r = 32, so the hole is a
    // disc of radius 32 and the fainter ring outside it cuts nothing.
    fog->setAlphaThreshold(0.4f);
    LayerColor* mist = LayerColor::create(Color4B(40, 44, 70, 255), kW - 24, kH - 24);
    mist->setPosition(x + 12, y + 12);
    fog->addChild(mist);
    // what the hole reveals
    Sprite* ground = Sprite::createWithTexture(checkerTexture());
    // Scales the 64-pixel checker to the size of the mist, 260 by 203, so the two cover the same
    // area.
    ground->setScale((kW - 24) / 64, (kH - 24) / 64);
    ground->setPosition(x + kW / 2, y + kH / 2);
    layer->addChild(ground, 0);
    Sprite* lit = Sprite::createWithTexture(figureTexture(0));
    lit->setPosition(x + kW / 2, y + kH / 2);
    layer->addChild(lit, 0);
    // Order 1 puts the fog over the ground and the figure, both at 0; below them it would have
    // nothing to hide.
    layer->addChild(fog, 1);
}

void Gallery::addProgressBar(Node* layer, float x, float y) {
    Sprite* frame = Sprite::createWithTexture(barTexture());
    // The same picture, tinted dark, serves as the empty track behind the moving bar and so
    // matches its outline.
    frame->setColor(Color3B(70, 70, 80));
    frame->setPosition(x + kW / 2, y + kH / 2);
    layer->addChild(frame);
    ProgressBar* bar = ProgressBar::create(Sprite::createWithTexture(barTexture()));
    bar->setPosition(x + kW / 2, y + kH / 2);
    bar->setPercentage(60);
    // The action runs from 0 to 100 on its own, so the 60 set above matters just until it takes
    // over. The delay holds the full bar briefly before it starts again.
    bar->runAction(RepeatForever::create(
        Sequence::create(ProgressFromTo::create(1.8f, 0, 100), DelayTime::create(0.4f))));
    layer->addChild(bar, 1);
    // a still one at a known fill, for a look at the edge
    ProgressBar* still = ProgressBar::create(Sprite::createWithTexture(barTexture()));
    still->setPosition(x + kW / 2, y + kH / 2 - 50);
    still->setPercentage(35);
    layer->addChild(still, 1);
}

void Gallery::addNinePatch(Node* layer, float x, float y) {
    NinePatchSprite* wide = NinePatchSprite::createWithSpriteFrame(SpriteFrame::create(bubbleTexture()));
    wide->setPreferredSize(Size(230, 90));
    wide->setPosition(x + kW / 2, y + kH / 2 + 40);
    layer->addChild(wide);
    NinePatchSprite* tall = NinePatchSprite::createWithSpriteFrame(SpriteFrame::create(bubbleTexture()));
    tall->setPreferredSize(Size(60, 80));
    tall->setPosition(x + 60, y + 55);
    layer->addChild(tall);
    // The texture at its own 48 by 48 size, to compare its corners with those of the two stretched
    // ones.
    Sprite* original = Sprite::createWithTexture(bubbleTexture());
    original->setPosition(x + kW - 60, y + 55);
    layer->addChild(original);
}

void Gallery::addGreyShader(Node* layer, float x, float y) {
    auto grey = ShaderProgram::createWithSources(ShaderProgram::standardVertexSource(), kGreyFragmentSource,
                                                 "gallery grey");
    // Attribute locations take effect when a GL program is linked, so the three bindings must come
    // before link(). Uniform locations exist only after a link, which is why updateUniforms()
    // comes last.
    grey->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_POSITION, ShaderProgram::VERTEX_ATTRIB_POSITION);
    grey->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_COLOR, ShaderProgram::VERTEX_ATTRIB_COLOR);
    grey->bindAttribLocation(ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, ShaderProgram::VERTEX_ATTRIB_TEX_COORD);
    grey->link();
    grey->updateUniforms();
    Sprite* colour = Sprite::createWithTexture(rainbowTexture());
    colour->setPosition(x + kW / 2, y + kH / 2 + 45);
    layer->addChild(colour);
    Sprite* greyed = Sprite::createWithTexture(rainbowTexture());
    greyed->setPosition(x + kW / 2, y + kH / 2 - 15);
    // This sprite and the small figure below share one program; the strip above keeps the default
    // shader for comparison.
    greyed->setShaderProgram(grey);
    layer->addChild(greyed);
    Sprite* greyFigure = Sprite::createWithTexture(figureTexture(0));
    greyFigure->setScale(0.6f);
    greyFigure->setPosition(x + kW / 2, y + 40);
    greyFigure->setShaderProgram(grey);
    layer->addChild(greyFigure);
}

void Gallery::addLayerColor(Node* layer, float x, float y) {
    LayerColor* solid = LayerColor::create(Color4B(220, 90, 60, 255), 110, 150);
    solid->setPosition(x + 24, y + 38);
    layer->addChild(solid);
    LayerColor* glass = LayerColor::create(Color4B(80, 160, 255, 140), 110, 150);
    // The solid panel spans x + 24 to x + 134 and this one starts at x + 90, so 44 units overlap
    // and show the blending. The fade stays between 40 and 200, never fully opaque.
    glass->setPosition(x + 90, y + 28);
    glass->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1, 40), FadeTo::create(1, 200))));
    layer->addChild(glass);
}

void Gallery::addDrawNode(Node* layer, float x, float y) {
    // The node stays at the layer's origin, so the cell's x and y are added to every point instead
    // of to its position.
    DrawNode* draw = DrawNode::create();
    // the loading scene's kind of polygon, a concave star, the guide lines of a platform, dots
    Vec2 box[4] = {{x + 24, y + 130}, {x + 24, y + 200}, {x + 110, y + 200}, {x + 110, y + 130}};
    draw->drawPolygon(box, 4, Color4F(0, 0, 0, 1), 1, Color4F(0, 0, 0, 1));
    Vec2 foot[4] = {{x + 30, y + 150}, {x + 30, y + 158}, {x + 94, y + 158}, {x + 94, y + 150}};
    draw->drawPolygon(foot, 4, Color4F(1, 0, 0, 0), 1, Color4F(0, 1, 0, 1));
    std::vector<Vec2> star;
    // Ten points, 36 degrees apart, starting straight up at 90 degrees. Even ones lie at radius 55
    // and odd ones at 24, which gives five tips with a notch between each pair.
    for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 5 + 3.14159265f / 2;
        float r = i % 2 == 0 ? 55.0f : 24.0f;
        star.emplace_back(x + 200 + r * std::cos(a), y + 150 + r * std::sin(a));
    }
    draw->drawPolygon(star, Color4F(1, 0.85f, 0.2f, 1), 2, Color4F(0.6f, 0.3f, 0.1f, 1));
    draw->drawSegment(Vec2(x + 30, y + 40), Vec2(x + 60, y + 55), 2, Color4F(0, 1, 0, 1));
    draw->drawSegment(Vec2(x + 150, y + 40), Vec2(x + 120, y + 55), 2, Color4F(0, 1, 0, 1));
    draw->drawLine(Vec2(x + 30, y + 30), Vec2(x + 150, y + 30), Color4F(0.8f, 0.8f, 0.9f, 1));
    // Five dots growing from radius 4 to 8 while their alpha climbs from 0.3 to 0.9.
    for (int i = 0; i < 5; ++i)
        draw->drawDot(Vec2(x + 180 + i * 18.0f, y + 45), 4 + i, Color4F(0.4f, 0.8f, 1, 0.3f + 0.15f * i));
    layer->addChild(draw);
}

void Gallery::addSheetFrames(Node* layer, float x, float y) {
    auto sheet = sheetTexture();
    SpriteFrame* upright = SpriteFrame::create(sheet, Rect(0, 0, 64, 80), false, Vec2::ZERO, Size(64, 80));
    // The rectangle gives the upright size, 64 by 80, although the sheet stores this frame as 80
    // by 64; the true flag marks it as turned. Swapping the numbers here as well would describe a
    // different area.
    SpriteFrame* turned = SpriteFrame::create(sheet, Rect(64, 0, 64, 80), true, Vec2::ZERO, Size(64, 80));
    // the raw sheet, then the two frames drawn upright, then the walk between them
    Sprite* raw = Sprite::createWithTexture(sheet);
    raw->setPosition(x + 82, y + kH / 2 + 20);
    layer->addChild(raw);
    Sprite* a = Sprite::createWithSpriteFrame(upright);
    a->setPosition(x + 190, y + kH / 2 + 40);
    layer->addChild(a);
    Sprite* b = Sprite::createWithSpriteFrame(turned);
    b->setPosition(x + 250, y + kH / 2 + 40);
    layer->addChild(b);
    Sprite* walker = Sprite::createWithSpriteFrame(upright);
    walker->setScale(0.6f);
    walker->setPosition(x + 220, y + 45);
    // Alternates an upright and a turned frame, so a mistake in handling rotation shows up as a
    // figure that tips over or jumps every quarter second.
    walker->runAction(RepeatForever::create(Animate::create(Animation::create({upright, turned}, 0.25f))));
    layer->addChild(walker);
}

// ---- text engineer's sections (labels in ten languages, a digit label, particles, menu buttons)
// ---- live in GalleryText.cpp.

} // namespace stage
