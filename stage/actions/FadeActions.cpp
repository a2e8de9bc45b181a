/*
 * Moves a node's opacity in a straight line to a target value. FadeIn and FadeOut only fix that
 * target at 255 or 0 and share the start and update of FadeTo.
 */
#include "stage/actions/FadeActions.h"

#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWithInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    setDuration(duration);
    to_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

FadeTo* FadeTo::reverse() const {
    noReverse("FadeTo");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so a rerun or a later step in a Sequence begins from
    // the opacity of that moment.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    // From 200 to 100, t = 0.25 gives 175. Rounding avoids the downward bias a plain cast would
    // give.
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = createWithInit<FadeIn>(duration, uint8_t{255});
    return a;
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createWithInit<FadeOut>(duration, uint8_t{0});
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

} // namespace stage
