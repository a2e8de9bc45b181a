#pragma once

#include "stage/base/Ref.h"

namespace stage {

class Node;

/// Base of the listeners the event dispatcher calls. A listener is registered either with a node
/// (scene-graph priority: the top-most drawn node hears first; active only while the node is running
/// and not paused) or with a fixed priority (negative: before all nodes, positive: after them; lower
/// first). The dispatcher retains registered listeners.
class EventListener : public Ref {
  public:
    /// A disabled listener hears nothing but stays registered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The node it is registered with (null for fixed priority). A plain pointer.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

    /// Dispatcher side.
    void setRegistration(Node* node, int fixedPriority, bool registered, unsigned long long order) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registered_ = registered;
        order_ = order;
    }
    unsigned long long getRegistrationOrder() const { return order_; }

  protected:
    EventListener() = default;

  private:
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

} // namespace stage
