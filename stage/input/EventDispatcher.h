#pragma once

#include "stage/base/Ref.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Vec2.h"
#include "stage/input/Touch.h"

#include <vector>

namespace stage {

class AccelerationListener;
class BackKeyListener;
class EventListener;
class Node;
class TouchListener;

/// Hands touches, accelerometer readings and the back key to listeners. The platform (runner, window
/// code) feeds it design coordinates through `dispatchTouchBegan/Moved/Ended`, readings through
/// `dispatchAcceleration` and the back key through `dispatchBackKey`.
///
/// Order: fixed priorities below 0 (lowest first), then node listeners from the top-most drawn node
/// down (draw order of the tree the nodes are in; for one node, in the order added), then fixed
/// priorities above 0. Listeners of nodes that are not running or are paused hear nothing; visibility
/// is not looked at (a handler of a hidden node decides for itself). Listeners
/// added or removed while an event is handed out take effect from the next event; a removed listener
/// is not called again. Listeners and their nodes are retained while they are called.
class EventDispatcher : public Ref {
  public:
    EventDispatcher();
    ~EventDispatcher() override;

    /// Registers `listener` (retained) for `node`. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers `listener` with a fixed priority; 0 is reserved for node listeners and becomes 1.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    /// Removes every listener registered for `node` (on its cleanup and destruction).
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    /// Off: nothing is handed out (transitions turn it off while they run).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Accelerometer readings are handed out only while enabled (off by default).
    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    void dispatchTouchBegan(const Vec2& designPoint);
    void dispatchTouchMoved(const Vec2& designPoint);
    void dispatchTouchEnded(const Vec2& designPoint);
    /// Ends the touch without a release (focus lost): claimers get `onTouchCancelled`.
    void dispatchTouchCancelled();
    void dispatchAcceleration(double x, double y, double z);
    /// Offers the back key to the back-key listeners in the order above until one returns true.
    /// True when one did; false when none did or the dispatcher is off (the caller then quits).
    bool dispatchBackKey();

    /// True between a began and its end.
    bool isTouchActive() const { return touchActive_; }
    std::size_t getListenerCount() const { return listeners_.size(); }

  private:
    void add(EventListener* listener, Node* node, int fixedPriority);
    std::vector<RefPtr<EventListener>> ordered() const;
    bool isActive(const EventListener* listener) const;
    template <class F> void deliverToClaimers(F&& call);

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<TouchListener>> claimers_;
    Touch touch_;
    bool touchActive_ = false;
    bool enabled_ = true;
    bool accelerometerEnabled_ = false;
    unsigned long long nextOrder_ = 0;
};

} // namespace stage
