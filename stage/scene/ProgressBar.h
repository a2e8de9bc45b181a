#pragma once

#include "stage/actions/ProgressTarget.h"
#include "stage/base/RefPtr.h"
#include "stage/scene/Node.h"
#include "stage/scene/Sprite.h"

namespace stage {

/// A bar that shows part of a sprite's picture: by default it fills from the left edge, showing
/// the left `percentage` percent (0..100) of the picture at full height. `ProgressFromTo` drives
/// it through ProgressTarget.
///
/// `setMidpoint` / `setBarChangeRate` shape the bar as fractions of the content: along an axis with
/// rate 1 the shown part grows from the midpoint's coordinate outwards to the whole as the
/// percentage goes to 100; with rate 0 that axis is always shown whole. Midpoint (0, 0) with rate
/// (1, 0) is the bar filling from the left.
///
/// The bar holds its sprite (retained, not a child) and draws it with the bar's transform; its
/// content size is the sprite's, its anchor the middle. The sprite's colour and opacity multiply
/// the bar's displayed ones.
class ProgressBar : public Node, public ProgressTarget {
  public:
    /// A bar showing `sprite` (null draws nothing).
    static ProgressBar* create(Sprite* sprite);
    bool init(Sprite* sprite);
    using Node::init; // the base's own init stays callable, not hidden

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    /// Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }

    /// The part of the content shown now, node space.
    Rect shownRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0, 0};
    Vec2 rate_{1, 0};
};

} // namespace stage
