#pragma once

#include "stage/director/TransitionScene.h"

namespace stage {

/// Flips the screen about the vertical axis: the out scene turns edge-on over the first half, then the
/// in scene turns from edge-on to flat over the second half (`Node::setRotationY` on the scenes). The
/// orientation chooses the turning direction: LeftOver and UpOver turn one way, RightOver and DownOver
/// the other.
class TransitionFlipX : public TransitionScene {
  public:
    static TransitionFlipX* create(float duration, Scene* inScene,
                                   Orientation orientation = Orientation::RightOver);
    bool init(float duration, Scene* inScene, Orientation orientation);
    Orientation getOrientation() const { return orientation_; }

    /// Draws the turning scene in perspective, so the side turning away shrinks and the
    /// orientation shows.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

  protected:
    void onProgress(float p) override;
    void onFinish() override;

  private:
    Orientation orientation_ = Orientation::RightOver;
};

} // namespace stage
