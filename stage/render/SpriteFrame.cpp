/*
 * Describes one picture on a texture and converts between its upright form and where it is stored.
 * Both create overloads lead to the same data: the whole-texture one passes a rectangle as large
 * as the texture, no offset and no rotation. The geometry methods work from those stored values
 * and need a texture, which init refuses to go without.
 */
#include "stage/render/SpriteFrame.h"

#include "stage/util/Log.h"

namespace stage {

SpriteFrame* SpriteFrame::create(std::shared_ptr<Texture> texture) {
    if (!texture) {
        logWarning("sprite frame: no texture");
        return nullptr;
    }
    Size size(static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()));
    return create(texture, Rect(0, 0, size.width, size.height), false, Vec2::ZERO, size);
}

SpriteFrame* SpriteFrame::create(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createWithInit<SpriteFrame>(std::move(texture), rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) {
        logWarning("sprite frame: no texture");
        return false;
    }
    texture_ = std::move(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

// The trimmed picture is centred in the untrimmed one, then moved by the offset. A 60x40 picture
// from a 100x80 original with offset (5,-10) starts at x = 20 + 5 = 25, y = 20 - 10 = 10.
Rect SpriteFrame::trimmedRectInOriginal() const {
    float w = rect_.size.width;
    float h = rect_.size.height;
    return {(originalSize_.width - w) / 2 + offset_.x, (originalSize_.height - h) / 2 + offset_.y, w, h};
}

void SpriteFrame::texCoordAt(float fx, float fy, float& u, float& v) const {
    float tw = static_cast<float>(texture_->pixelsWide());
    float th = static_cast<float>(texture_->pixelsHigh());
    // A texture without a size would mean dividing by zero below, so every point maps to (0,0).
    if (tw <= 0 || th <= 0) {
        u = v = 0;
        return;
    }
    const float x = rect_.origin.x;
    const float y = rect_.origin.y;
    const float w = rect_.size.width;
    const float h = rect_.size.height;
    // Upright frames flip fy, because fy grows upwards and v downwards. For the rect (10,20,30,50)
    // on a 100x100 texture, the bottom-left corner gives (0.1,0.7). Stored rotated, the same rect
    // covers x 10 to 60 and y 20 to 50, so bottom-left gives (0.1,0.2) and top-right (0.6,0.5).
    if (!rotated_) {
        u = (x + fx * w) / tw;
        v = (y + (1 - fy) * h) / th;
    } else {
        // turned clockwise: upright bottom-left is the stored top-left, upright up runs along +x,
        // upright right runs along +y (down the texture)
        u = (x + fy * h) / tw;
        v = (y + fx * w) / th;
    }
}

SpriteFrame::Corners SpriteFrame::texCoords() const {
    Corners c{};
    texCoordAt(0, 0, c.blU, c.blV);
    texCoordAt(1, 0, c.brU, c.brV);
    texCoordAt(0, 1, c.tlU, c.tlV);
    texCoordAt(1, 1, c.trU, c.trV);
    return c;
}

SpriteFrame* SpriteFrame::clone() const {
    return create(texture_, rect_, rotated_, offset_, originalSize_);
}

} // namespace stage
