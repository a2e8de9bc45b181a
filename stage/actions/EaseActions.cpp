/*
 * Wraps an action so that it runs on bent time: update() passes t through ease() and hands the
 * result to the inner action. The wrapper takes over the inner duration and forwards start and
 * stop, so the inner action should not be run separately.
 */
#include "stage/actions/EaseActions.h"

#include "stage/base/CoreLog.h"

#include <cmath>

namespace stage {

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        coreLog("ease: null inner action refused");
        return false;
    }
    inner_ = inner;
    setDuration(inner->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_)
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

namespace {
// The test also refuses NaN and infinity, so the powers below get a finite exponent and 1 / rate_
// never divides by zero.
float checkedRate(float rate, const char* who) {
    if (rate > 0 && std::isfinite(rate))
        return rate;
    coreLog(std::string(who) + ": rate must be above 0; using 1");
    return 1;
}
} // namespace

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createWithInit<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = checkedRate(rate, "EaseIn");
    return ActionEase::init(action);
}

EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseOut::create(r, rate_)) : nullptr;
}

// With rate 2, t = 0.5 becomes 0.25, while 0 and 1 stay where they are. A rate below 1 bends the
// other way.
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createWithInit<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
    rate_ = checkedRate(rate, "EaseOut");
    return ActionEase::init(action);
}

EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseIn::create(r, rate_)) : nullptr;
}

// The inverse curve of EaseIn::ease() for the same rate: with rate 2, t = 0.25 becomes 0.5.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

} // namespace stage
