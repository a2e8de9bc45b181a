/*
 * Blends a node's colour channel by channel from the one it has at the start to a given one. Each
 * update mixes from the two stored colours, so rounding errors do not add up over the steps.
 */
#include "stage/actions/TintTo.h"

#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createWithInit<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createWithInit<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    setDuration(duration);
    to_ = color;
    return true;
}

TintTo* TintTo::clone() const {
    return create(duration_, to_);
}

TintTo* TintTo::reverse() const {
    noReverse("TintTo");
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    // Works in float so a darkening channel can have a negative difference: 200 to 100 at t = 0.25
    // gives 175.
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
    };
    target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}

} // namespace stage
