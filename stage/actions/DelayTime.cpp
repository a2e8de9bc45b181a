/*
 * Stores a duration and changes nothing on the node, so clone and reverse are both an equal delay.
 */
#include "stage/actions/DelayTime.h"

namespace stage {

DelayTime* DelayTime::create(float duration) {
    return createWithInit<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    setDuration(duration);
    return true;
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

} // namespace stage
