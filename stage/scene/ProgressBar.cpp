/*
 * Draws the part of a sprite's picture that a percentage selects, as one quad in the bar's own
 * transform. The setters clamp their input, so shownRect can turn percentage, midpoint and rate
 * into a rectangle inside the content without further checks. On each call draw cuts that
 * rectangle down to the frame's trimmed picture and takes colour, blend and program from the
 * sprite.
 */
#include "stage/scene/ProgressBar.h"

#include "stage/render/Renderer.h"

#include <algorithm>

namespace stage {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    return createWithInit<ProgressBar>(sprite);
}

bool ProgressBar::init(Sprite* sprite) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    // Null is accepted: the content size becomes zero and draw returns early.
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressBar::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressBar::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

Rect ProgressBar::shownRect() const {
    const Size& size = getContentSize();
    float p = percentage_ / 100;
    // per axis, the shown fraction runs from the midpoint outwards; rate blends towards "all shown"
    auto span = [p](float mid, float rate, float& lo, float& hi) {
        // With midpoint 0.5, rate 1 and 50 percent, shown is 0.5 and the span runs from 0.25 to
        // 0.75. With rate 0, shown is 1 and the span is 0 to 1 at any percentage.
        float shown = rate * p + (1 - rate);
        lo = mid - mid * shown;
        hi = mid + (1 - mid) * shown;
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, x0, x1);
    span(midpoint_.y, rate_.y, y0, y1);
    return {x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height};
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& m) {
    if (!sprite_ || !sprite_->getSpriteFrame())
        return;
    SpriteFrame* frame = sprite_->getSpriteFrame();
    Rect shown = shownRect();
    Rect picture = frame->trimmedRectInOriginal();
    // Both rectangles are in untrimmed content coordinates. For content 100 wide with its picture
    // at 20 to 80, a bar at 50 percent shows 0 to 50, which leaves 20 to 50 to draw.
    float x0 = std::max(shown.getMinX(), picture.getMinX());
    float x1 = std::min(shown.getMaxX(), picture.getMaxX());
    float y0 = std::max(shown.getMinY(), picture.getMinY());
    float y1 = std::min(shown.getMaxY(), picture.getMaxY());
    // Besides skipping an empty overlap, this keeps the divisions in corner away from a zero
    // picture size.
    if (x1 <= x0 || y1 <= y0 || picture.size.width <= 0 || picture.size.height <= 0)
        return;

    // The sprite is not a child, so its own opacity has to be multiplied in here. Adding 127
    // rounds the division by 255 to the nearest value.
    unsigned opacity = (unsigned(getDisplayedOpacity()) * sprite_->getOpacity() + 127) / 255;
    if (opacity == 0)
        return;
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getColor();
    Color3B colour(static_cast<uint8_t>((own.r * tint.r + 127) / 255),
                   static_cast<uint8_t>((own.g * tint.g + 127) / 255),
                   static_cast<uint8_t>((own.b * tint.b + 127) / 255));
    Vertex base;
    Sprite::premultipliedColor(colour, static_cast<std::uint8_t>(opacity), base);

    Quad q;
    auto corner = [&](Vertex& v, float x, float y) {
        v = base;
        // Texture positions are fractions of the trimmed picture: in the example above, x = 50
        // gives (50 - 20) / 60 = 0.5.
        frame->texCoordAt((x - picture.getMinX()) / picture.size.width,
                          (y - picture.getMinY()) / picture.size.height, v.u, v.v);
        v.x = m.a * x + m.c * y + m.tx;
        v.y = m.b * x + m.d * y + m.ty;
    };
    corner(q.bl, x0, y0);
    corner(q.br, x1, y0);
    corner(q.tl, x0, y1);
    corner(q.tr, x1, y1);
    DrawState state;
    state.blend = sprite_->getBlendFunc();
    state.program = sprite_->getShaderProgram();
    renderer.drawQuad(frame->getTexture(), q, state);
}

} // namespace stage
