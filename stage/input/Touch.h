#pragma once

#include "stage/base/Vec2.h"

namespace stage {

/// The one finger on the screen, in design units. The event dispatcher owns it and updates it as the
/// touch moves; handlers must not keep the pointer past the call.
class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Movement since the previous event.
    Vec2 getDelta() const { return location_ - previous_; }

    /// Dispatcher side.
    void begin(int id, const Vec2& p) {
        id_ = id;
        start_ = previous_ = location_ = p;
    }
    void moveTo(const Vec2& p) {
        previous_ = location_;
        location_ = p;
    }

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

} // namespace stage
