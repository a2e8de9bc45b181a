#pragma once

#include "stage/input/EventListener.h"

#include <functional>

namespace stage {

class Event;
class Touch;

/// Listens to the single touch. `onTouchBegan` returns whether this listener claims the touch; moved,
/// ended and cancelled go only to the listeners that claimed it. With swallowing on, a claim stops the
/// touch from reaching later listeners.
class TouchListener : public EventListener {
  public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    bool swallow_ = false;
};

} // namespace stage
