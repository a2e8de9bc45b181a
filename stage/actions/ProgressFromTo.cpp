/*
 * Runs a percentage evenly between two values on nodes that also implement ProgressTarget. The
 * start looks that interface up once and the updates use the stored pointer, so another kind of
 * node gets one log line per start and no change.
 */
#include "stage/actions/ProgressFromTo.h"

#include "stage/actions/ProgressTarget.h"
#include "stage/base/CoreLog.h"
#include "stage/scene/Node.h"

namespace stage {

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createWithInit<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    setDuration(duration);
    from_ = from;
    to_ = to;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(duration_, to_, from_);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    progress_ = dynamic_cast<ProgressTarget*>(target);
    if (!progress_)
        coreLog("ProgressFromTo: the target node shows no progress; action ignored");
}

void ProgressFromTo::update(float t) {
    // From 100 to 0, t = 0.25 sets 75.
    if (progress_ && target_)
        progress_->setPercentage(from_ + (to_ - from_) * t);
}

} // namespace stage
