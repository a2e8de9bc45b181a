/*
 * Makes a touch listener whose handlers are empty until the caller assigns them.
 */
#include "stage/input/TouchListener.h"

namespace stage {

TouchListener* TouchListener::create() {
    return createWithInit<TouchListener>();
}

} // namespace stage
