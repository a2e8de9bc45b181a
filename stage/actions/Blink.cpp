/*
 * Toggles a node's visibility by the position of t inside equal slices, one per blink. The
 * visibility read in startWithTarget() is put back at t = 1 and again in stop().
 */
#include "stage/actions/Blink.h"

#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

Blink* Blink::create(float duration, int blinks) {
    return createWithInit<Blink>(duration, blinks);
}

bool Blink::init(float duration, int blinks) {
    setDuration(duration);
    // At least one blink keeps the slice division in update() finite.
    blinks_ = blinks < 1 ? 1 : blinks;
    return true;
}

Blink* Blink::clone() const {
    return create(duration_, blinks_);
}

Blink* Blink::reverse() const {
    return create(duration_, blinks_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_)
        return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks a slice is 0.5: t = 0.3 is past 0.25, so shown; t = 0.6 leaves 0.1, so hidden.
    float slice = 1.0f / static_cast<float>(blinks_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

} // namespace stage
