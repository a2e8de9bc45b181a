/*
 * Draws one flat quad over the content rectangle, taking its colour and opacity from the node's
 * displayed values each frame. The factories run init first and then apply the colour, and
 * initWithColor relies on that because it does not set up the base itself.
 */
#include "stage/scene/LayerColor.h"

#include "stage/render/Renderer.h"
#include "stage/scene/Sprite.h"

namespace stage {

LayerColor* LayerColor::create() {
    return createWithInit<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = create();
    if (layer)
        layer->initWithColor(color);
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = create();
    if (layer)
        layer->initWithColor(color, width, height);
    return layer;
}

bool LayerColor::init() {
    if (!Layer::init())
        return false;
    // Opacity 0 makes draw return early, so a layer made without a colour shows nothing until it
    // is given an opacity.
    setColor(Color3B::BLACK);
    setOpacity(0);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color) {
    setColor(Color3B(color));
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    initWithColor(color);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& m) {
    const Size& size = getContentSize();
    if (getDisplayedOpacity() == 0 || size.width <= 0 || size.height <= 0)
        return;
    Vertex base;
    Sprite::premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), base);
    Quad q;
    // Each corner goes through the full matrix, so a rotated or skewed layer stays correct. The
    // shared base colour is premultiplied to suit the default blend.
    auto corner = [&](Vertex& v, float x, float y) {
        v = base;
        v.x = m.a * x + m.c * y + m.tx;
        v.y = m.b * x + m.d * y + m.ty;
    };
    corner(q.bl, 0, 0);
    corner(q.br, size.width, 0);
    corner(q.tl, 0, size.height);
    corner(q.tr, size.width, size.height);
    DrawState state;
    state.blend = blend_;
    renderer.drawQuad(nullptr, q, state);
}

} // namespace stage
