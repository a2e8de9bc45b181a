/*
 * Stores the back-key handler; init accepts an empty one, which the dispatcher passes over.
 */
#include "stage/input/BackKeyListener.h"

namespace stage {

BackKeyListener* BackKeyListener::create(std::function<bool()> fn) {
    return createWithInit<BackKeyListener>(std::move(fn));
}

bool BackKeyListener::init(std::function<bool()> fn) {
    onBack = std::move(fn);
    return true;
}

} // namespace stage
