/*
 * Turns a node in the screen plane, about the vertical axis, or both, either by an amount or
 * towards an angle. The start reads the current angles, and each update sets start plus a share of
 * the difference, so turns made by other code on an axis in use are overwritten. The relative form
 * skips an axis whose delta is 0, while the absolute form needs a flag per axis.
 */
#include "stage/actions/RotateActions.h"

#include "stage/scene/Node.h"

#include <cmath>

namespace stage {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createWithInit<RotateBy>(duration, deltaAngle, 0.0f);
}

RotateBy* RotateBy::createY(float duration, float deltaAngleY) {
    return createWithInit<RotateBy>(duration, 0.0f, deltaAngleY);
}

RotateBy* RotateBy::create(float duration, float deltaAngle, float deltaAngleY) {
    return createWithInit<RotateBy>(duration, deltaAngle, deltaAngleY);
}

bool RotateBy::init(float duration, float deltaAngle, float deltaAngleY) {
    setDuration(duration);
    delta_ = deltaAngle;
    deltaY_ = deltaAngleY;
    return true;
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_, deltaY_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_, -deltaY_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    startY_ = target->getRotationY();
}

void RotateBy::update(float t) {
    if (!target_)
        return;
    // An axis with no delta is not written, so other code can turn it during the run.
    if (delta_ != 0)
        target_->setRotation(start_ + delta_ * t);
    if (deltaY_ != 0)
        target_->setRotationY(startY_ + deltaY_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
    // The flags tell an unused axis from one that should turn to 0, which is a valid end angle.
    return createWithInit<RotateTo>(duration, angle, 0.0f, true, false);
}

RotateTo* RotateTo::createY(float duration, float angleY) {
    return createWithInit<RotateTo>(duration, 0.0f, angleY, false, true);
}

RotateTo* RotateTo::create(float duration, float angle, float angleY) {
    return createWithInit<RotateTo>(duration, angle, angleY, true, true);
}

bool RotateTo::init(float duration, float angle, float angleY, bool useZ, bool useY) {
    setDuration(duration);
    end_ = angle;
    endY_ = angleY;
    useZ_ = useZ;
    useY_ = useY;
    return true;
}

RotateTo* RotateTo::clone() const {
    // Passes the flags on directly, as the three-argument `create` would switch both axes on.
    return createWithInit<RotateTo>(duration_, end_, endY_, useZ_, useY_);
}

RotateTo* RotateTo::reverse() const {
    noReverse("RotateTo");
    return nullptr;
}

namespace {
// The start is reduced to one turn; the difference is shortened by one turn at most, so a near
// target takes the short way and a target several turns away still spins.
void turnTowards(float current, float end, float& start, float& diff) {
    // fmod keeps the sign, so the start lies between -360 and 360. From 730 to 0 the start is 10
    // and the difference -10.
    start = std::fmod(current, 360.0f);
    diff = end - start;
    if (diff > 180)
        diff -= 360;
    // Cannot undo the step above: a difference just over 180 becomes just over -180, such as 181
    // to -179. Exactly 180 either way is left as it is.
    if (diff < -180)
        diff += 360;
}
} // namespace

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    turnTowards(target->getRotation(), end_, start_, diff_);
    turnTowards(target->getRotationY(), endY_, startY_, diffY_);
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    // The last value can be a full turn away from `end_`: from 350 to 10 it is 350 + 20 = 370.
    if (useZ_)
        target_->setRotation(start_ + diff_ * t);
    if (useY_)
        target_->setRotationY(startY_ + diffY_ * t);
}

} // namespace stage
