/*
 * Moves a node along a straight line or in hops, by an offset or to a fixed point. An action has
 * to be started before it is updated, because the start records the position from which the steps
 * are measured. Each update first adds outside movement to that start, then sets the position from
 * the start and the share of the delta reached. The variants with a fixed end point only compute
 * their delta at the start and inherit the stepping.
 */
#include "stage/actions/MoveActions.h"

#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createWithInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    setDuration(duration);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Whatever else moved the node since the last step is kept.
    Vec2 current = target_->getPosition();
    // With start 0 and delta 100, t = 0.5 puts the node at 50. If something else moves it to 60,
    // the start becomes 10 and t = 0.6 gives 70, not 60.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWithInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    setDuration(duration);
    end_ = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

MoveTo* MoveTo::reverse() const {
    noReverse("MoveTo");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Measured anew at each start, so a second run from another place still ends at `end_`.
    delta_ = end_ - target->getPosition();
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createWithInit<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    setDuration(duration);
    delta_ = delta;
    height_ = height;
    // Zero hops would make the hop term 0 throughout, and a negative count would turn the arcs
    // downwards.
    jumps_ = jumps < 1 ? 1 : jumps;
    return true;
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
    return create(duration_, -delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f)
        frac = 0; // every hop lands, the last one included
    // The parabola is 0 at both ends of a hop and reaches `height_` at frac 0.5, since 4 * 0.5 *
    // 0.5 = 1. With two jumps, t = 0.25 is the top of the first.
    float hop = height_ * 4.0f * frac * (1.0f - frac);
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(delta_.x * t, delta_.y * t + hop);
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createWithInit<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    // The zero delta is only a placeholder until startWithTarget knows where the node stands.
    JumpBy::init(duration, Vec2(), height, jumps);
    end_ = position;
    return true;
}

JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

JumpTo* JumpTo::reverse() const {
    noReverse("JumpTo");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

} // namespace stage
