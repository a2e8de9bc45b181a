/*
 * Keeps a retained tree of nodes in step with their transforms, displayed colours, running state
 * and the director's services. Changes to the tree pass through a few private helpers that keep
 * the child list sorted by z, which drawing relies on. Setters only mark the cached transform
 * stale; the matrices are rebuilt on the next query or visit. Opacity and colour work the other
 * way round and are pushed down the subtree at once. Walks that call hooks hold references and
 * loop over a copy of the child list, because a hook may add or remove nodes. Actions and timers
 * are registered with the shared managers, paused while the node is not running.
 */
#include "stage/scene/Node.h"

#include "stage/actions/Action.h"
#include "stage/actions/ActionManager.h"
#include "stage/base/CoreLog.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/Touch.h"
#include "stage/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace stage {

namespace {
unsigned long long gNextArrival = 1;

// Identifies a node in log lines by its name, else by its tag. Null is accepted, so callers can
// log a refused pointer without testing it first.
std::string describe(const Node* n) {
    if (!n)
        return "null node";
    if (!n->getName().empty())
        return "node '" + n->getName() + "'";
    if (n->getTag() != Node::INVALID_TAG)
        return "node tag " + std::to_string(n->getTag());
    return "unnamed node";
}

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
} // namespace

// The services are held by counted references, so they are still there when the destructor of a
// late node calls them.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    actionManager_ = director->getActionManager();
    eventDispatcher_ = director->getEventDispatcher();
}

// Runs no exit hooks; it only cuts the ties that would otherwise point at freed memory. A child
// that someone else still retains outlives this node, so its back pointer is cleared.
Node::~Node() {
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (hasListeners_ && eventDispatcher_)
        eventDispatcher_->removeEventListenersForTarget(this);
    // Scheduled functions capture a bare `this`, so they must be gone before the object is.
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
}

Node* Node::create() {
    return createWithInit<Node>();
}

bool Node::init() {
    return true;
}

// --- tree ---------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z the child already has, for example one given by `setLocalZOrder` before it had a
    // parent. Null goes through to the main overload, which logs it.
    addChild(child, child ? child->localZOrder_ : 0);
}

// The tag is written before the child is added, so that its `onEnter` already sees it when this
// node is running.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->name_ = name;
    addChild(child, localZOrder);
}

// The other overloads end here. The checks come first, so a refused child keeps its z, its parent
// and its place in the tree.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        coreLog("addChild: null child refused (parent " + describe(this) + ")");
        return;
    }
    if (child == this || child->parent_) {
        coreLog("addChild: " + describe(child) + " already has a parent or is the parent itself; refused");
        return;
    }
    // Adding an ancestor would close a loop, and the recursive walks would never end. The climb
    // starts at the parent because the node itself was ruled out above.
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            coreLog("addChild: " + describe(child) + " is an ancestor of " + describe(this) + "; refused");
            return;
        }
    }
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = gNextArrival++;
    child->parent_ = this;
    child->setTransformDirty();
    // Needs the z set above, since the insertion point is searched by it.
    insertChild(child);
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        // The child's own hooks may remove it again. The reference keeps it alive for the test
        // that follows, and a child that has left does not get the second hook.
        RefPtr<Node> keep(child);
        child->enterTree();
        if (child->parent_ == this)
            child->enterTransitionDidFinishTree();
    }
}

// A binary search that relies on the list being sorted already. With z values -1, 0, 0, 5 a new
// child of z 0 lands at index 3, just before the 5.
void Node::insertChild(Node* child) {
    // The newcomer has the latest arrival, so it goes after every child with the same or a lower z.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZOrder_,
                               [](int z, const RefPtr<Node>& n) { return z < n->localZOrder_; });
    children_.insert(at, RefPtr<Node>(child));
}

// Returns the number of children when the pointer is not found, so callers compare with
// `children_.size()`. Null is never found.
std::size_t Node::indexOfChild(const Node* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child)
            return i;
    return children_.size();
}

// `index` must be valid. The exit hooks and cleanup run while the child is still in the list with
// its parent set, so they can still reach the parent; the link is cut only afterwards. The local
// reference keeps the child alive once the list lets go of it.
void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];
    if (child->running_) {
        child->exitTransitionDidStartTree();
        child->exitTree();
    }
    if (cleanup)
        child->cleanup();
    // The exit hooks may have changed the list; find the child again.
    std::size_t at = indexOfChild(child.get());
    if (at < children_.size())
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
    child->parent_ = nullptr;
    // Without a parent there is nothing to cascade from, so the displayed values of the subtree
    // are recomputed with the neutral 255 and white.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
}

// Null or a node that is not a direct child is ignored silently, unlike the removals by tag and by
// name, which log a miss.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    std::size_t at = indexOfChild(child);
    if (at == children_.size())
        return;
    detachChild(at, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        coreLog("removeChildByTag: no child with tag " + std::to_string(tag) + " in " + describe(this));
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        coreLog("removeChildByName: no child named '" + name + "' in " + describe(this));
    }
}

// Works in passes: hooks and cleanup for each child, then one sweep of the list, then the
// unlinking. The node holds itself because a hook may drop the last other reference to it.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    RefPtr<Node> keepSelf(this);
    std::vector<RefPtr<Node>> leaving = children_;
    for (auto& child : leaving) {
        // An earlier sibling's hook may already have removed this child.
        if (child->parent_ != this)
            continue;
        if (child->running_) {
            child->exitTransitionDidStartTree();
            child->exitTree();
        }
        if (cleanup)
            child->cleanup();
    }
    // Collects only children from the copy that are still here, so a child added by a hook during
    // the pass above stays in the list. The plain pointers stay valid because `leaving` still
    // holds the references.
    std::unordered_set<Node*> gone;
    for (auto& child : leaving) {
        if (child->parent_ == this)
            gone.insert(child.get());
    }
    std::erase_if(children_, [&](const RefPtr<Node>& n) { return gone.count(n.get()) != 0; });
    for (Node* child : gone) {
        child->parent_ = nullptr;
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

// The parent's reference may have been the last one, so the caller should not use the node
// afterwards unless it retains it.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// The child stays attached throughout, so no enter or exit hook runs. Passing the z it already has
// is not a no-op: it moves the child behind its equals. With A, B, C all at 0, reordering A to 0
// gives B, C, A.
void Node::reorderChild(Node* child, int localZOrder) {
    std::size_t at = child ? indexOfChild(child) : children_.size();
    if (at == children_.size()) {
        coreLog("reorderChild: " + describe(child) + " is not a child of " + describe(this));
        return;
    }
    // Erasing drops the list's reference, which may be the only one; this one bridges the gap
    // until the child is inserted again.
    RefPtr<Node> keep = children_[at];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = gNextArrival++;
    insertChild(child);
}

// Goes through the parent when there is one, because changing the field alone would leave the
// parent's list unsorted.
void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

// --- geometry -----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    if (p == position_)
        return;
    position_ = p;
    setTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_)
        return;
    anchorPoint_ = anchor;
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size moves the anchor shift in the transform.
    setTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    setTransformDirty();
}

void Node::setRotationY(float degrees) {
    rotationY_ = degrees;
    setTransformDirty();
}

void Node::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    setTransformDirty();
}

// Example without rotation: size 100 x 50, anchor (0.5, 0.5), scale 2, position (10, 20). The
// anchor is (50, 25) in points, so the translation is 10 - 2 * 50 = -90 and 20 - 2 * 25 = -30. The
// anchor then maps to 2 * 50 - 90 = 10 and 2 * 25 - 30 = 20, which is the position.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        float sx = scaleX_;
        if (rotationY_ != 0)
            sx *= std::cos(rotationY_ * kDegToRad);
        float sy = scaleY_;
        // Negated because positive degrees turn clockwise, while the sine and cosine matrix turns
        // counter-clockwise with y pointing up.
        float r = -rotation_ * kDegToRad;
        float co = rotation_ == 0 ? 1.0f : std::cos(r);
        float si = rotation_ == 0 ? 0.0f : std::sin(r);
        Vec2 ap = getAnchorPointInPoints();
        // Adding the anchor cancels the shift subtracted below, so at scale 1 without rotation the
        // lower-left corner lands on the position, while the anchor remains the fixed point of
        // scaling and turning.
        Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
        float a = co * sx, b = si * sx, c = -si * sy, d = co * sy;
        transform_ =
            AffineTransform(a, b, c, d, pos.x - (a * ap.x + c * ap.y), pos.y - (b * ap.x + d * ap.y));
        transformDirty_ = false;
    }
    return transform_;
}

// Multiplies each ancestor in from the left, so the node's own transform applies first. It does
// not use the matrix stored by `visit`, so it is right even when something moved since the last
// frame.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

// Covers this node's own content size only; children that reach outside it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// With size 100 x 50 and a centred anchor, a world point on the node's lower-left corner gives
// (-50, -25).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// --- colour -------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // 255 stands for no influence from above, used without a parent or when the parent does not
    // cascade.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

// The product is computed as an int, so it cannot overflow, and the division rounds down: own 128
// under a parent showing 128 gives 16384 / 255 = 64. Children receive that 64, or 255 when this
// node does not cascade.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedOpacity(passed);
}

// Same scheme as the opacity, one channel at a time, with white as the neutral value.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                              static_cast<uint8_t>(color_.g * parentColor.g / 255),
                              static_cast<uint8_t>(color_.b * parentColor.b / 255));
    Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedColor(passed);
}

// This node's own displayed value does not depend on the flag, so only the children are
// recomputed.
void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedOpacity(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedColor(passed);
}

// --- lifecycle ----------------------------------------------------------------------------------

void Node::enterTree() {
    // Also stops a second entry: a child added inside `onEnter` has already entered through
    // `addChild` when the loop below reaches it.
    if (running_)
        return;
    RefPtr<Node> keep(this);
    // Set, and resumed, before the hook so that actions and timers started in `onEnter` are not
    // registered as paused.
    running_ = true;
    resume();
    onEnter();
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& child : kids) {
        // Skips a child that a sibling's hook removed, and stops entering children when a hook
        // took this node itself out of the scene.
        if (child->parent_ == this && running_)
            child->enterTree();
    }
}

void Node::enterTransitionDidFinishTree() {
    if (!running_)
        return;
    RefPtr<Node> keep(this);
    onEnterTransitionDidFinish();
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& child : kids) {
        if (child->parent_ == this)
            child->enterTransitionDidFinishTree();
    }
}

void Node::exitTransitionDidStartTree() {
    if (!running_)
        return;
    RefPtr<Node> keep(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& child : kids) {
        if (child->parent_ == this)
            child->exitTransitionDidStartTree();
    }
    onExitTransitionDidStart();
}

// The flag falls last, so `onExit` still sees the node as running. Pausing after the hook also
// catches an action or timer that the hook starts.
void Node::exitTree() {
    if (!running_)
        return;
    RefPtr<Node> keep(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& child : kids) {
        if (child->parent_ == this)
            child->exitTree();
    }
    onExit();
    pause();
    running_ = false;
}

// Does not depend on the running flag and leaves the children attached. The self reference matters
// because a dropped action or function may have held the last one.
void Node::cleanup() {
    RefPtr<Node> keep(this);
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& child : kids)
        child->cleanup();
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!visible_)
        return;
    // A draw call may remove this node; keep it alive until its subtree is done.
    RefPtr<Node> keep(this);
    // A changed parent forces a recompute here, and `dirty` passes that on to the whole visible
    // subtree; otherwise the stored matrix is reused.
    bool dirty = parentDirty || worldDirty_;
    if (dirty) {
        worldTransform_ = parentToWorld * getNodeToParentTransform();
        worldDirty_ = false;
    }
    // One index serves both loops. As the list is sorted, the first z of 0 or more ends the
    // children behind: with z values -2, -1, 0, 3 two are drawn before this node and two after.
    // The size is read again on each pass because drawing may change the list.
    std::size_t i = 0;
    for (; i < children_.size(); ++i) {
        Node* child = children_[i].get();
        if (child->localZOrder_ >= 0)
            break;
        child->visit(renderer, worldTransform_, dirty);
    }
    draw(renderer, worldTransform_);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, worldTransform_, dirty);
}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        coreLog("runAction: null action on " + describe(this) + " ignored");
        return nullptr;
    }
    // An action has a single target, so a busy one is cloned. The returned pointer is then the
    // clone, and that is the one to pass to `stopAction`.
    if (action->getTarget()) {
        coreLog("runAction: the action already runs on a node; " + describe(this) + " runs a copy");
        action = action->clone();
    }
    // Added paused when the node is not running yet; `enterTree` resumes it later.
    actionManager_->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action)
        actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager_->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ---------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // `update` is virtual, so the subclass's version is called. The bare `this` is valid until the
    // destructor unschedules it.
    scheduler_->scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_ || paused_);
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::scheduleCallback(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                            const std::string& key) {
    // Calling an empty `std::function` throws, so it is refused here rather than failing later
    // inside the scheduler.
    if (!fn) {
        coreLog("schedule: empty function on " + describe(this) + " ignored");
        return;
    }
    scheduler_->schedule(std::move(fn), this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::unscheduleCallback(const std::string& key) {
    scheduler_->unschedule(key, this);
}

bool Node::isCallbackScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler_->unscheduleAllForTarget(this);
}

// Affects this node only, not its children. The flag also makes actions and functions added later
// start paused.
void Node::pause() {
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

// `enterTree` calls this virtually, so an override must call the base version or the node's
// actions and timers stay paused after entering.
void Node::resume() {
    paused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

} // namespace stage
