/*
 * Scales a node per axis, either to fixed values or by factors. Both forms share the fields and
 * the update, which sets start plus a share of the delta; they differ in how the start computes
 * that delta. In the factor form the end fields hold the factors, not final scales.
 */
#include "stage/actions/ScaleActions.h"

#include "stage/scene/Node.h"

namespace stage {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createWithInit<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    setDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

ScaleTo* ScaleTo::reverse() const {
    noReverse("ScaleTo");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createWithInit<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 4 reverses to 0.25.
    auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return create(duration_, inv(endX_), inv(endY_));
}

void ScaleBy::startWithTarget(Node* target) {
    // Skips ScaleTo::startWithTarget, which would take the factors for end scales.
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A start scale of 2 with factor 3 gives a delta of 4, so t = 1 sets 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

} // namespace stage
