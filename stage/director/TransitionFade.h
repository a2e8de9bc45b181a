#pragma once

#include "stage/base/Color.h"
#include "stage/director/TransitionScene.h"

#include <cstdint>

namespace stage {

/// Fades to a colour over the first half, swaps which scene is shown, fades back over the second half.
/// While it runs the scene shown is drawn, then the colour over it with `getOverlayOpacity()`.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::BLACK);
    bool init(float duration, Scene* inScene, const Color3B& color);

    const Color3B& getColor() const { return color_; }
    /// The overlay's opacity now: 0 -> 255 over the first half, 255 -> 0 over the second.
    uint8_t getOverlayOpacity() const;
    /// True from the middle on.
    bool isShowingInScene() const { return progress() >= 0.5f; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

  protected:
    void onProgress(float p) override;

  private:
    Color3B color_;
};

} // namespace stage
