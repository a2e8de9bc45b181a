/*
 * Keeps the registered listeners in one list and hands events to those that are active, in an
 * order worked out afresh for a began, a reading or a back key. A touch is a sequence: began asks
 * the ordered listeners and records those that claim it, moved goes to these claimers, and ended
 * or cancelled goes to them and then forgets them. Handlers may change the registrations or drop
 * the dispatcher in mid-call, so the loops run over retained copies, hold the dispatcher and the
 * current node, and test a listener again just before calling it.
 */
#include "stage/input/EventDispatcher.h"

#include "stage/base/CoreLog.h"
#include "stage/director/Director.h"
#include "stage/input/AccelerationListener.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/Event.h"
#include "stage/input/TouchListener.h"
#include "stage/scene/Node.h"

#include <algorithm>
#include <unordered_map>

namespace stage {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // A listener may outlive the dispatcher through references held elsewhere; clearing its
    // registration drops the plain node pointer and lets it be registered again.
    for (auto& l : listeners_)
        l->setRegistration(nullptr, 0, false, 0);
}

void EventDispatcher::add(EventListener* listener, Node* node, int fixedPriority) {
    if (!listener) {
        coreLog("addEventListener: null listener refused");
        return;
    }
    if (listener->isRegistered()) {
        coreLog("addEventListener: the listener is registered already; refused");
        return;
    }
    // The growing number breaks ties, so a listener that is removed and added again goes behind
    // its equals.
    listener->setRegistration(node, fixedPriority, true, nextOrder_++);
    listeners_.emplace_back(listener);
    if (node)
        node->setHasEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        coreLog("addEventListenerWithSceneGraphPriority: null node refused");
        return;
    }
    add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        coreLog("addEventListenerWithFixedPriority: priority 0 belongs to node listeners; using 1");
        fixedPriority = 1;
    }
    add(listener, nullptr, fixedPriority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    // Erasing below may drop the last reference, so the listener is held until both lists are done
    // with it.
    RefPtr<EventListener> keep(listener);
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end())
        return;
    // Clearing the registration makes isActive false, which is how a dispatch already running over
    // a copied list skips this listener.
    listener->setRegistration(nullptr, 0, false, 0);
    listeners_.erase(it);
    std::erase_if(claimers_, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node)
        return;
    // Collected first, because removeEventListener erases from listeners_ and would invalidate an
    // iterator walking it.
    std::vector<RefPtr<EventListener>> gone;
    for (auto& l : listeners_)
        if (l->getAssociatedNode() == node)
            gone.push_back(l);
    for (auto& l : gone)
        removeEventListener(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> gone = listeners_;
    for (auto& l : gone)
        removeEventListener(l.get());
}

bool EventDispatcher::isActive(const EventListener* listener) const {
    if (!listener->isRegistered() || !listener->isEnabled())
        return false;
    const Node* node = listener->getAssociatedNode();
    return !node || (node->isRunning() && !node->isPaused());
}

namespace {
// Numbers the nodes of a tree in the order they are drawn.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, std::size_t>& order,
                       std::size_t& next) {
    // Relies on the children being sorted by z: those below 0 are numbered before the node, the
    // rest after it. A parent with children at z -1, 0 and 2 gives 0 to the first child, 1 to
    // itself, then 2 and 3.
    std::size_t count = node->getChildrenCount();
    std::size_t i = 0;
    for (; i < count; ++i) {
        const Node* child = node->getChildAt(i);
        if (child->getLocalZOrder() >= 0)
            break;
        numberInDrawOrder(child, order, next);
    }
    order[node] = next++;
    for (; i < count; ++i)
        numberInDrawOrder(node->getChildAt(i), order, next);
}
} // namespace

// Takes a retained snapshot of the listeners active now, so handlers can change listeners_ without
// disturbing the caller's loop. Being a snapshot, it can go stale, and callers must check isActive
// again.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered() const {
    std::vector<EventListener*> before, graph, after;
    for (const auto& l : listeners_) {
        if (!isActive(l.get()))
            continue;
        if (l->getAssociatedNode()) {
            graph.push_back(l.get());
        } else if (l->getFixedPriority() < 0) {
            before.push_back(l.get());
        } else {
            after.push_back(l.get());
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->getFixedPriority() != b->getFixedPriority())
            return a->getFixedPriority() < b->getFixedPriority();
        return a->getRegistrationOrder() < b->getRegistrationOrder();
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    if (!graph.empty()) {
        std::unordered_map<const Node*, std::size_t> drawOrder;
        std::size_t next = 0;
        // Only trees that hold a listener are numbered, and each one once: the root's own entry
        // shows that its tree is done. The counter runs on from tree to tree, so nodes of separate
        // trees never share a number.
        for (EventListener* l : graph) {
            const Node* root = l->getAssociatedNode();
            while (root->getParent())
                root = root->getParent();
            if (!drawOrder.count(root))
                numberInDrawOrder(root, drawOrder, next);
        }
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            // Nodes were numbered through their roots above, so these lookups find existing
            // entries. Equal numbers mean the same node, where the earlier registration goes
            // first.
            std::size_t da = drawOrder[a->getAssociatedNode()], db = drawOrder[b->getAssociatedNode()];
            if (da != db)
                return da > db; // top-most first
            return a->getRegistrationOrder() < b->getRegistrationOrder();
        });
    }

    std::vector<RefPtr<EventListener>> result;
    result.reserve(before.size() + graph.size() + after.size());
    for (EventListener* l : before)
        result.emplace_back(l);
    for (EventListener* l : graph)
        result.emplace_back(l);
    for (EventListener* l : after)
        result.emplace_back(l);
    return result;
}

void EventDispatcher::dispatchTouchBegan(const Vec2& designPoint) {
    // A began that arrives before the previous touch ended cancels that touch first, so its
    // claimers are not left waiting for an end.
    if (touchActive_)
        dispatchTouchCancelled();
    if (!enabled_)
        return;
    RefPtr<EventDispatcher> keepSelf(this);
    touch_.begin(0, designPoint);
    touchActive_ = true;
    claimers_.clear();
    // One event object serves the whole round; its target is rewritten before each call, while a
    // stop request persists and ends the loop.
    Event event(Event::Type::Touch);
    for (auto& l : ordered()) {
        auto* touchListener = dynamic_cast<TouchListener*>(l.get());
        if (!touchListener || !isActive(touchListener) || !touchListener->onTouchBegan)
            continue;
        RefPtr<Node> keepNode(touchListener->getAssociatedNode());
        event.setCurrentTarget(keepNode.get());
        bool claimed = touchListener->onTouchBegan(&touch_, &event);
        // A handler that removed its own listener during the call is not recorded, even if it
        // returned true, since removal could not yet take it out of claimers_.
        if (claimed && touchListener->isRegistered())
            claimers_.emplace_back(touchListener);
        // A claim without swallowing lets the touch travel on, so one touch can have several
        // claimers. A stopped event ends the round even when nobody claimed it.
        if ((claimed && touchListener->isSwallowTouches()) || event.isStopped())
            break;
    }
}

// Calls the active claimers in the order they claimed. It walks a copy because a handler may
// remove listeners, which erases from claimers_. An inactive claimer is skipped for this event
// only and stays recorded until the touch finishes.
template <class F> void EventDispatcher::deliverToClaimers(F&& call) {
    RefPtr<EventDispatcher> keepSelf(this);
    Event event(Event::Type::Touch);
    std::vector<RefPtr<TouchListener>> claimers = claimers_;
    for (auto& l : claimers) {
        if (!isActive(l.get()))
            continue;
        RefPtr<Node> keepNode(l->getAssociatedNode());
        event.setCurrentTarget(keepNode.get());
        call(*l, event);
        if (event.isStopped())
            break;
    }
}

void EventDispatcher::dispatchTouchMoved(const Vec2& designPoint) {
    if (!touchActive_)
        return;
    // The position is followed even while dispatching is off, so the delta covers just the last
    // step: from x 10 to 15 while off, then to 18 once on, handlers see 3 and not 8.
    touch_.moveTo(designPoint);
    if (!enabled_)
        return;
    deliverToClaimers([this](TouchListener& l, Event& e) {
        if (l.onTouchMoved)
            l.onTouchMoved(&touch_, &e);
    });
}

void EventDispatcher::dispatchTouchEnded(const Vec2& designPoint) {
    if (!touchActive_)
        return;
    touch_.moveTo(designPoint);
    // Cleared before the handlers run, so a cancel dispatched from inside one returns at once and
    // the touch cannot finish twice. claimers_ has to stay filled until delivery has taken its
    // copy.
    touchActive_ = false;
    if (enabled_) {
        deliverToClaimers([this](TouchListener& l, Event& e) {
            if (l.onTouchEnded)
                l.onTouchEnded(&touch_, &e);
        });
    }
    claimers_.clear();
}

void EventDispatcher::dispatchTouchCancelled() {
    if (!touchActive_)
        return;
    touchActive_ = false;
    // While dispatching is off the claimers are forgotten without a call. When it is on, the touch
    // still reports its last known location, as a cancel brings no point.
    if (enabled_) {
        deliverToClaimers([this](TouchListener& l, Event& e) {
            if (l.onTouchCancelled)
                l.onTouchCancelled(&touch_, &e);
        });
    }
    claimers_.clear();
}

void EventDispatcher::dispatchAcceleration(double x, double y, double z) {
    if (!enabled_ || !accelerometerEnabled_)
        return;
    RefPtr<EventDispatcher> keepSelf(this);
    // Stamped once before the loop, so all listeners of this reading see the same time.
    Acceleration reading{x, y, z, Director::getInstance()->getTotalTime()};
    Event event(Event::Type::Acceleration);
    for (auto& l : ordered()) {
        auto* listener = dynamic_cast<AccelerationListener*>(l.get());
        if (!listener || !isActive(listener) || !listener->onAcceleration)
            continue;
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        event.setCurrentTarget(keepNode.get());
        listener->onAcceleration(reading, &event);
        if (event.isStopped())
            break;
    }
}

bool EventDispatcher::dispatchBackKey() {
    if (!enabled_)
        return false;
    RefPtr<EventDispatcher> keepSelf(this);
    for (auto& l : ordered()) {
        auto* listener = dynamic_cast<BackKeyListener*>(l.get());
        // isActive again: an earlier handler may have removed or paused this one
        if (!listener || !isActive(listener) || !listener->onBack)
            continue;
        RefPtr<Node> keepNode(listener->getAssociatedNode());
        // No Event is passed here; the return value alone decides whether the key goes on.
        if (listener->onBack())
            return true;
    }
    return false;
}

} // namespace stage
