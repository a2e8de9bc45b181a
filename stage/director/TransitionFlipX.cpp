/*
 * Turns two scenes by setting their rotation and visibility as progress advances, and draws the
 * visible one in perspective. onProgress swaps them at the middle, where they stand edge-on, and
 * visit skips the hidden one. onFinish sets both flat and visible again, since the in scene goes
 * on running by itself.
 */
#include "stage/director/TransitionFlipX.h"

#include "stage/render/Renderer.h"

namespace stage {

TransitionFlipX* TransitionFlipX::create(float duration, Scene* inScene, Orientation orientation) {
    return createWithInit<TransitionFlipX>(duration, inScene, orientation);
}

bool TransitionFlipX::init(float duration, Scene* inScene, Orientation orientation) {
    if (!TransitionScene::init(duration, inScene))
        return false;
    orientation_ = orientation;
    return true;
}

void TransitionFlipX::onProgress(float p) {
    float sign =
        (orientation_ == Orientation::LeftOver || orientation_ == Orientation::UpOver) ? 1.0f : -1.0f;
    // The out scene may be null, when the transition is the first scene run; init has refused a
    // null in scene.
    Scene* out = getOutScene();
    Scene* in = getInScene();
    if (p < 0.5f) {
        if (out) {
            out->setVisible(true);
            out->setRotationY(sign * 90.0f * (p * 2));
        }
        in->setVisible(false);
        in->setRotationY(-sign * 90.0f);
    } else {
        if (out)
            out->setVisible(false);
        in->setVisible(true);
        // For RightOver, sign is -1: the out scene is at -45 degrees at p = 0.25, and the in scene
        // starts at 90, is at 45 at p = 0.75 and ends at 0.
        in->setRotationY(-sign * 90.0f * (1 - (p - 0.5f) * 2));
    }
}

void TransitionFlipX::onFinish() {
    Scene* in = getInScene();
    in->setVisible(true);
    in->setRotationY(0);
    if (Scene* out = getOutScene()) {
        out->setVisible(true);
        out->setRotationY(0);
    }
}

void TransitionFlipX::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible()) return;
    RefPtr<Node> keep(this);
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    for (Scene* scene : {getOutScene(), getInScene()}) {
        RefPtr<Scene> held = scene;
        if (!held || !held->isVisible()) continue;
        // the scene turns about its anchor, seen from two widths away
        Vec2 pivot = world.apply(held->getNodeToParentTransform().apply(held->getAnchorPointInPoints()));
        renderer.pushRotationYPerspective(held->getRotationY(), pivot.x, pivot.y, held->getContentSize().width * 2);
        held->visit(renderer, world, true);
        // Pairs with the push above, so this scene's perspective does not carry over to what is
        // drawn next.
        renderer.popProjection();
    }
}

} // namespace stage
