#pragma once

#include "stage/base/Color.h"
#include "stage/render/BlendFunc.h"
#include "stage/scene/Layer.h"

namespace stage {

/// A layer that fills its content rectangle with one colour: colour and opacity are the node's own
/// (`setColor`, `setOpacity`), so tint and fade actions work on it. Size: the design size unless
/// given.
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

} // namespace stage
