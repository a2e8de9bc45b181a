/*
 * Keeps the clocks of timed actions: an interval adds up frame time and turns it into progress
 * from 0 to 1, while an instant fires on its first step and passes the whole time on.
 */
#include "stage/actions/Action.h"

#include "stage/base/CoreLog.h"

#include <algorithm>

namespace stage {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    // originalTarget_ stays, because ActionManager::removeAction() finds an action's entry through
    // it.
    target_ = nullptr;
}

Action* Action::noReverse(const char* name) {
    coreLog(std::string("reverse: ") + name + " has no reverse");
    return nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float ActionInterval::step(float dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    // With a duration of 0.5 and 0.49 elapsed, a step of 0.03 finishes and returns 0.02. A zero
    // duration always ends here, so the division below never sees it.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return static_cast<float>(left);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    update(1.0f);
    return dt;
}

void ActionInstant::update(float) {
    if (done_)
        return;
    done_ = true;
    execute();
}

} // namespace stage
