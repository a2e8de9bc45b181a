#pragma once

#include "stage/input/Acceleration.h"
#include "stage/input/EventListener.h"

#include <functional>

namespace stage {

class Event;

/// Hears accelerometer readings while the accelerometer is enabled on the event dispatcher.
class AccelerationListener : public EventListener {
  public:
    static AccelerationListener* create(std::function<void(const Acceleration&, Event*)> fn);
    bool init(std::function<void(const Acceleration&, Event*)> fn);

    std::function<void(const Acceleration&, Event*)> onAcceleration;
};

} // namespace stage
