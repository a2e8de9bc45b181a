/*
 * Stretches a picture to the content size while keeping its borders at their own size, by cutting
 * both into a three by three grid. The cap insets give the cuts, measured from the picture's top
 * left, and draw turns them into matching texture fractions and target positions. Insets are
 * stored as given and corrected on each read, so they stay valid when the frame changes. Without a
 * frame the node still exists but draws nothing.
 */
#include "stage/scene/NinePatchSprite.h"

#include "stage/render/Renderer.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <algorithm>

namespace stage {

NinePatchSprite* NinePatchSprite::create(const std::string& image, const Rect& capInsets) {
    NinePatchSprite* node = createWithInit<NinePatchSprite>();
    if (!node)
        return nullptr;
    // Holds the frame until the node has stored its own reference.
    RefPtr<SpriteFrame> frame = Sprite::pictureNamed(image);
    if (frame)
        node->initWithSpriteFrame(frame.get(), capInsets);
    return node;
}

NinePatchSprite* NinePatchSprite::createWithSpriteFrameName(const std::string& frameName,
                                                            const Rect& capInsets) {
    NinePatchSprite* node = createWithInit<NinePatchSprite>();
    if (!node)
        return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        node->initWithSpriteFrame(frame, capInsets);
    return node;
}

NinePatchSprite* NinePatchSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    NinePatchSprite* node = createWithInit<NinePatchSprite>();
    if (!node)
        return nullptr;
    if (!frame)
        logWarning("nine-patch: no sprite frame given");
    node->initWithSpriteFrame(frame, capInsets);
    return node;
}

bool NinePatchSprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool NinePatchSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    capInsets_ = capInsets;
    frame_ = frame;
    // The size goes back to the picture's own, or zero without a frame, so a stretched size must
    // be set after this call. setSpriteFrame, in contrast, leaves the size alone.
    setContentSize(getOriginalSize());
    return frame != nullptr;
}

void NinePatchSprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
}

void NinePatchSprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
}

Size NinePatchSprite::getOriginalSize() const {
    return frame_ ? frame_->getRect().size : Size::ZERO;
}

Rect NinePatchSprite::getCapInsets() const {
    Size size = getOriginalSize();
    // An empty inset rectangle means equal thirds: a 90 by 60 picture gives 30, 20, 30, 20.
    if (capInsets_.size.width <= 0 || capInsets_.size.height <= 0)
        return {size.width / 3, size.height / 3, size.width / 3, size.height / 3};
    // insets reaching outside the picture are pulled back in
    float x = std::clamp(capInsets_.origin.x, 0.0f, size.width);
    float y = std::clamp(capInsets_.origin.y, 0.0f, size.height);
    // In a picture 100 wide, an inset at 80 with width 40 is cut to 20.
    return {x, y, std::min(capInsets_.size.width, size.width - x),
            std::min(capInsets_.size.height, size.height - y)};
}

void NinePatchSprite::draw(Renderer& renderer, const AffineTransform& m) {
    if (!frame_ || getDisplayedOpacity() == 0)
        return;
    Size picture = getOriginalSize();
    Size target = getContentSize();
    if (picture.width <= 0 || picture.height <= 0 || target.width <= 0 || target.height <= 0)
        return;
    Rect insets = getCapInsets();

    // columns and rows: picture fractions (fy counts from the bottom) and target positions
    float left = insets.getMinX(), right = picture.width - insets.getMaxX();
    float top = insets.getMinY(), bottom = picture.height - insets.getMaxY();
    // When the target is narrower than both side borders together, they shrink in proportion
    // instead of overlapping: borders of 20 and 20 in a width of 30 are scaled by 0.75 to 15 each.
    // The tiny minimum avoids dividing by zero when there are no borders.
    float sx = std::min(1.0f, target.width / std::max(left + right, 1e-6f));
    float sy = std::min(1.0f, target.height / std::max(top + bottom, 1e-6f));
    const float fx[4] = {0, left / picture.width, insets.getMaxX() / picture.width, 1};
    // Insets count down from the top but these rows count up, so the bottom border comes first. A
    // picture 60 high with top 10 and bottom 20 gives 0, 1/3, 5/6, 1.
    const float fy[4] = {0, bottom / picture.height, (picture.height - top) / picture.height, 1};
    const float px[4] = {0, left * sx, target.width - right * sx, target.width};
    const float py[4] = {0, bottom * sy, target.height - top * sy, target.height};

    Vertex base;
    Sprite::premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), base);
    auto corner = [&](Vertex& v, int i, int j) {
        v = base;
        frame_->texCoordAt(fx[i], fy[j], v.u, v.v);
        v.x = m.a * px[i] + m.c * py[j] + m.tx;
        v.y = m.b * px[i] + m.d * py[j] + m.ty;
    };
    Quad quads[9];
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A missing border or a squeezed-out middle leaves a cell with no area; it is skipped,
            // so n may end below nine.
            if (px[i + 1] <= px[i] || py[j + 1] <= py[j])
                continue;
            Quad& q = quads[n++];
            corner(q.bl, i, j);
            corner(q.br, i + 1, j);
            corner(q.tl, i, j + 1);
            corner(q.tr, i + 1, j + 1);
        }
    }
    DrawState state;
    state.blend = blend_;
    renderer.drawQuads(frame_->getTexture(), quads, static_cast<std::size_t>(n), state);
}

} // namespace stage
