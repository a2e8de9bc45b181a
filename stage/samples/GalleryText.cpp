// The gallery's text, digit, particle and menu sections. Everything is made in code (fonts come
// from the system), so the sections need no asset files.

#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemSprite.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/Texture.h"
#include "stage/samples/Gallery.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

// A rounded panel of one colour with a lighter rim, premultiplied.
std::shared_ptr<Texture> panelTexture(Color3B fill, const std::string& name) {
    constexpr int size = 24;
    constexpr float radius = 8;
    Image image;
    image.width = size;
    image.height = size;
    // Has to agree with the loop below, which multiplies the colour by alpha itself; otherwise
    // alpha would be applied twice.
    image.premultiplied = true;
    image.rgba.resize(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Clamping to 8..16 finds the nearest point of the inner square, so d is 0 inside it
            // and grows outwards, rounding the corners with a radius of 8.
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, radius, size - radius);
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, radius, size - radius);
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Opaque up to a distance of 7, then fading out to nothing at 8.
            const float alpha = std::clamp(radius - d, 0.f, 1.f);
            // The rim begins 5.5 from the inner square and is 35 % brighter. The min() below stops
            // bright fills from overflowing a byte: 250 * 1.35 is 337.5 and becomes 255.
            const float rim = d > radius - 2.5f ? 1.35f : 1.f;
            std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            px[0] = static_cast<std::uint8_t>(std::min(255.f, fill.r * rim) * alpha);
            px[1] = static_cast<std::uint8_t>(std::min(255.f, fill.g * rim) * alpha);
            px[2] = static_cast<std::uint8_t>(std::min(255.f, fill.b * rim) * alpha);
            px[3] = static_cast<std::uint8_t>(255 * alpha);
        }
    }
    // Unlike paint() in Gallery.cpp, this neither looks in TextureCache nor adds to it, so the
    // pixels are computed again on each call.
    return Texture::createFromImage(std::move(image), name);
}

NinePatchSprite* panel(Color3B fill, const std::string& name, const Size& size) {
    SpriteFrame* frame = SpriteFrame::create(panelTexture(fill, name));
    // The middle third of the 24-pixel texture is the part that stretches. The 8-pixel margins
    // equal the corner radius, so the curves keep their shape at any larger size.
    NinePatchSprite* sprite = NinePatchSprite::createWithSpriteFrame(frame, Rect(8, 8, 8, 8));
    if (sprite) {
        sprite->setPreferredSize(size);
    }
    return sprite;
}

// Digits 0-9 drawn with the system font into cells of 24 x 32: a character map made in code.
std::shared_ptr<Texture> digitMap() {
    constexpr int cellW = 24;
    constexpr int cellH = 32;
    Image image;
    image.width = cellW * 10;
    image.height = cellH;
    image.premultiplied = true;
    // Starts fully transparent, so whatever a glyph does not cover stays clear.
    image.rgba.assign(static_cast<std::size_t>(image.width) * cellH * 4, 0);
    for (int d = 0; d < 10; ++d) {
        // A fixed box of one cell with centring both ways puts each digit in the middle of its
        // slot, so a number does not wobble sideways as its digits change.
        TextStyle style;
        style.fontSize = 28;
        style.width = cellW;
        style.height = cellH;
        style.hAlign = TextHAlignment::Center;
        style.vAlign = TextVAlignment::Center;
        const TextLayout layout = TextLayout::build(std::string(1, static_cast<char>('0' + d)), style);
        int w = 0;
        int h = 0;
        const auto glyph = layout.rasterize(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Takes just the alpha byte as the glyph's coverage; the colour comes from the
                // lines below.
                const std::uint8_t a = glyph[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
                // The row stride is the whole map's width, 240 pixels, and the digit shifts the
                // column: 3 begins at column 72.
                std::uint8_t* px =
                    &image.rgba[(static_cast<std::size_t>(y) * image.width + d * cellW + x) * 4];
                // Warm gold, darker towards the bottom of each digit.
                const float shade = 1.f - 0.35f * static_cast<float>(y) / cellH;
                // Each channel is the alpha times a factor of at most 1, so no colour exceeds its
                // alpha, as premultiplied pixels require. Coverage 200 in the top row gives 200,
                // 160, 50, 200.
                px[0] = static_cast<std::uint8_t>(a * shade);
                px[1] = static_cast<std::uint8_t>(a * 0.8f * shade);
                px[2] = static_cast<std::uint8_t>(a * 0.25f * shade);
                px[3] = a;
            }
        }
    }
    return Texture::createFromImage(std::move(image), "gallery digits");
}

Label* caption(const std::string& text, float size, Color4B color = Color4B::WHITE) {
    Label* label = Label::createWithSystemFont(text, "Arial", size);
    if (label) {
        label->setTextColor(color);
    }
    return label;
}

} // namespace

void Gallery::addLabels(Node* layer, float x, float y) {
    struct Line {
        const char* text;
        bool rightToLeft;
    };
    // Non-ASCII text is written as UTF-8 bytes in hex escapes. Such an escape swallows all hex
    // digits that follow it, so a literal is split where the next letter would count as one, as
    // before "ais".
    static const Line lines[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C",
         false},
        {"English: Hello, world", false},
        {"Deutsch: Hallo, Welt", false},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBC\x9A\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1"
         "\xE3\x81"
         "\xAF",
         false},
        {"Fran\xC3\xA7"
         "ais : Bonjour le monde",
         false},
        {"Italiano: Ciao, mondo", false},
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4: \xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94",
         false},
        {"\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9: "
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"
         ", \xD0\xBC\xD0\xB8\xD1\x80",
         false},
        {"Espa\xC3\xB1ol: \xC2\xA1Hola, mundo!", false},
        {"\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9: \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
         "\xD8\xA8"
         "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
         true},
    };
    // Ten lines, 21.5 apart and 21 high, run from y + 219 down to y + 4.5 and so just fit the
    // cell. Another line would need a smaller step.
    const float top = y + kCellHeight - 8;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        // The flag chooses the alignment and nothing else; putting the letters in reading order is
        // left to the label.
        Label* label = Label::createWithSystemFont(
            lines[i].text, "Arial", 17, Size(kCellWidth - 20, 21),
            lines[i].rightToLeft ? TextHAlignment::Right : TextHAlignment::Left, TextVAlignment::Center);
        // A label that cannot be made leaves its row empty; the others keep their places because
        // the position comes from i.
        if (!label) {
            continue;
        }
        label->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        label->setPosition(x + 10, top - static_cast<float>(i) * 21.5f);
        label->setTextColor(i % 2 ? Color4B(255, 236, 190, 255) : Color4B::WHITE);
        layer->addChild(label, 5);
    }
}

void Gallery::addDigitLabel(Node* layer, float x, float y) {
    auto map = digitMap();
    // The cell size and first character must match how digitMap() lays out its image: '4' is found
    // at column 96. Four digits at twice the size are 192 wide.
    LabelAtlas* score = LabelAtlas::createWithTexture("2048", map, 24, 32, '0');
    if (score) {
        score->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        score->setScale(2);
        score->setPosition(x + kCellWidth / 2, y + kCellHeight * 0.62f);
        layer->addChild(score, 5);
    }
    // Shows all ten cells of the same map at normal size, 240 units across in a cell of 284.
    LabelAtlas* small = LabelAtlas::createWithTexture("0123456789", map, 24, 32, '0');
    if (small) {
        small->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        small->setPosition(x + kCellWidth / 2, y + kCellHeight * 0.25f);
        layer->addChild(small, 5);
    }
}

void Gallery::addParticles(Node* layer, float x, float y) {
    // A flame: additive, rising, orange to red.
    ParticleConfig fire;
    // At 140 particles a second living 1.1 seconds on average, about 154 are alive at once, so the
    // limit of 160 leaves a little room. Raising the rate or the life calls for a higher limit
    // too.
    fire.maxParticles = 160;
    fire.life = 1.1f;
    fire.lifeVar = 0.3f;
    fire.emissionRate = 140;
    fire.angle = 90;
    fire.angleVar = 12;
    fire.speed = 80;
    fire.speedVar = 25;
    fire.posVarX = 18;
    fire.startSize = 34;
    fire.startSizeVar = 10;
    fire.endSize = 8;
    fire.startColor = {1.f, 0.62f, 0.2f, 0.85f};
    fire.startColorVar = {0, 0.1f, 0.05f, 0.1f};
    // Alpha ends at 0, so particles fade away instead of vanishing abruptly.
    fire.endColor = {0.9f, 0.1f, 0.05f, 0};
    fire.blend = BlendFunc::additive();
    if (ParticleSystemQuad* flame = ParticleSystemQuad::createWithConfig(fire)) {
        flame->setPositionType(ParticleSystem::PositionType::Grouped);
        flame->setPosition(x + kCellWidth * 0.3f, y + 40);
        layer->addChild(flame, 5);
    }
    // A swirl in radius mode: particles circle inwards.
    ParticleConfig swirl;
    swirl.mode = ParticleConfig::Mode::Radius;
    // Matches the steady state exactly: 60 a second for 2 seconds makes 120.
    swirl.maxParticles = 120;
    swirl.life = 2;
    swirl.emissionRate = 60;
    // A spread of 180 to either side covers the full circle, so particles start all the way round.
    swirl.angleVar = 180;
    // Over its 2 seconds a particle closes in from a radius of about 70 to 4 and, at 120 degrees a
    // second, turns 240 degrees: two thirds of a circle.
    swirl.startRadius = 70;
    swirl.startRadiusVar = 8;
    swirl.endRadius = 4;
    swirl.rotatePerSecond = 120;
    swirl.startSize = 14;
    swirl.endSize = 4;
    swirl.startColor = {0.4f, 0.8f, 1.f, 1.f};
    swirl.endColor = {0.8f, 0.5f, 1.f, 0.f};
    swirl.blend = BlendFunc::additive();
    if (ParticleSystemQuad* vortex = ParticleSystemQuad::createWithConfig(swirl)) {
        vortex->setPositionType(ParticleSystem::PositionType::Grouped);
        vortex->setPosition(x + kCellWidth * 0.7f, y + kCellHeight / 2);
        layer->addChild(vortex, 5);
    }
}

void Gallery::addMenuButtons(Node* layer, float x, float y) {
    struct State {
        const char* name;
        Color3B fill;
    };
    // Used twice: as the three pictures every item carries, and, by index, as the caption of the
    // item shown in that state.
    const State states[] = {
        {"normal", {70, 120, 200}}, {"pressed", {230, 160, 40}}, {"disabled", {110, 110, 110}}};
    const Size size(80, 44);
    Menu* menu = Menu::create();
    if (!menu) {
        return;
    }
    // At the origin, the menu lets its items use the cell's coordinates directly.
    menu->setPosition(0, 0);
    for (int i = 0; i < 3; ++i) {
        Node* images[3];
        for (int s = 0; s < 3; ++s) {
            images[s] = panel(states[s].fill, std::string("gallery button ") + states[s].name, size);
        }
        MenuItemSprite* item = MenuItemSprite::create(images[0], images[1], images[2]);
        if (!item) {
            continue;
        }
        if (Label* label = caption(states[i].name, 16)) {
            // The centre of an 80 by 44 button, in the item's own coordinates; order 10 keeps the
            // caption above the state pictures.
            label->setPosition(size.width / 2, size.height / 2);
            item->addChild(label, 10);
        }
        // Steps of 94 leave 14 units between buttons 80 wide.
        item->setPosition(x + 48 + static_cast<float>(i) * 94, y + kCellHeight - 50);
        if (i == 1) {
            item->selected(); // held in the pressed state for the picture
        } else if (i == 2) {
            item->setEnabled(false);
        }
        menu->addItem(item);
    }
    layer->addChild(menu, 5);

    // A nine-patch button stretched around its caption, like the speech bubbles' answers.
    Label* title = caption("Yes, let's climb!", 22, Color4B::BLACK);
    NinePatchButton* button =
        NinePatchButton::create(title, panel(Color3B(250, 240, 215), "gallery answer", Size(24, 24)));
    if (button) {
        button->setBackgroundForState(panel(Color3B(255, 200, 120), "gallery answer pressed", Size(24, 24)),
                                      NinePatchButton::State::Highlighted);
        // Adds 50 to the caption's width, 25 for each side, and falls back to 200 when the caption
        // could not be made.
        button->setPreferredSize(Size(title ? title->getContentSize().width + 50 : 200, 60));
        button->setPosition(x + kCellWidth / 2, y + 60);
        layer->addChild(button, 5);
    }
}

} // namespace stage
