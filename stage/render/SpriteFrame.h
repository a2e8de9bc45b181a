#pragma once

#include "stage/actions/AnimationFrame.h"
#include "stage/base/Rect.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/render/Texture.h"

#include <memory>

namespace stage {

/// One picture on a texture: a rectangle of a sprite sheet (or a whole image) plus what trimming took
/// away. A Ref: the frame cache, sprites and animations hold it.
///
/// - `rect` is in texture pixels with the origin at the top-left of the texture (as sheets write
///   it); its size is the frame's upright size, even when `rotated`.
/// - `rotated`: the picture is stored turned 90 degrees clockwise, so it covers rect.height x
///   rect.width pixels of the texture, its upright left column being the texture's top row.
/// - `offset`: centre of the trimmed picture minus centre of the untrimmed one, x right, y up.
/// - `originalSize`: the untrimmed size; a sprite showing the frame has this content size.
/// Sizes are the true ones with or without a GL context.
class SpriteFrame : public SpriteFrameLike {
  public:
    /// A frame covering the whole texture.
    static SpriteFrame* create(std::shared_ptr<Texture> texture);
    /// A frame from a sheet entry. Null (logged) without a texture.
    static SpriteFrame* create(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    bool init(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const std::shared_ptr<Texture>& getTexturePtr() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    /// Where the trimmed picture sits inside the untrimmed one, in its node space (origin bottom-left,
    /// y up): the rectangle a sprite draws.
    Rect trimmedRectInOriginal() const;

    /// Texture coordinates (u, v; v = 0 at the texture's top row) of the upright picture's corners.
    struct Corners {
        float blU, blV, brU, brV, tlU, tlV, trU, trV;
    };
    Corners texCoords() const;
    /// The texture coordinate of a point of the upright picture given as fractions (fx right, fy up)
    /// of the trimmed rectangle. Handles rotated frames; nine-patch and progress bars use it.
    void texCoordAt(float fx, float fy, float& u, float& v) const;

    SpriteFrame* clone() const;

  private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace stage
