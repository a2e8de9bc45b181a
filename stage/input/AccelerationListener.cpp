/*
 * Stores the function that receives readings; an empty one is accepted, and the dispatcher then
 * skips the listener.
 */
#include "stage/input/AccelerationListener.h"

namespace stage {

AccelerationListener* AccelerationListener::create(std::function<void(const Acceleration&, Event*)> fn) {
    return createWithInit<AccelerationListener>(std::move(fn));
}

bool AccelerationListener::init(std::function<void(const Acceleration&, Event*)> fn) {
    onAcceleration = std::move(fn);
    return true;
}

} // namespace stage
