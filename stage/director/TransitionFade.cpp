/*
 * Draws one of two scenes and covers it with a colour that is opaque at the middle. Overlay and
 * choice of scene both follow from progress() at draw time, so the swap happens while the colour
 * hides it.
 */
#include "stage/director/TransitionFade.h"

#include "stage/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace stage {

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    return createWithInit<TransitionFade>(duration, inScene, color);
}

bool TransitionFade::init(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::init(duration, inScene))
        return false;
    color_ = color;
    return true;
}

uint8_t TransitionFade::getOverlayOpacity() const {
    float p = progress();
    // The halves meet at 1. At p = 0.25, v is 0.5 and 127.5 rounds to 128; at p = 0.5 the result
    // is 255.
    float v = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Nothing to store per step, since visit reads the progress itself.
void TransitionFade::onProgress(float) {}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible())
        return;
    RefPtr<Node> keep(this);
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    Scene* shown = isShowingInScene() ? getInScene() : getOutScene();
    // Without an out scene the first half shows the colour alone.
    if (RefPtr<Scene> scene = shown)
        scene->visit(renderer, world, true);
    renderer.fillScreen(color_, getOverlayOpacity());
}

} // namespace stage
