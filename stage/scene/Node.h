#pragma once

#include "stage/base/AffineTransform.h"
#include "stage/base/Color.h"
#include "stage/base/Rect.h"
#include "stage/base/Ref.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace stage {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;
class Touch;

/// A node of the scene graph: a transform, a colour and opacity, a z-ordered list of children.
///
/// Ownership: a parent retains its children (`addChild`) and releases them on removal. `getParent()`
/// is a plain back pointer. A node's actions and scheduled functions belong to the director's action
/// manager and scheduler; `cleanup()` stops them.
///
/// Children are kept ordered by local z; equal z keeps the order of arrival (adding, or the last
/// `reorderChild`). Children with z < 0 are drawn before their parent, the others after it.
///
/// Geometry: `position` is where the anchor point sits in the parent's space; the anchor is a fraction
/// of the content size. The node-to-parent transform is anchor shift, then scale (x also squashed by
/// cos(rotationY)), then rotation (degrees, clockwise), then translation to the position. It is cached
/// and recomputed only after one of those changes.
///
/// Lifecycle, in this order:
///   - entering the running scene: `onEnter` on the parent first, then on each child (in z order),
///     recursively; later `onEnterTransitionDidFinish` in the same order.
///   - leaving it: `onExitTransitionDidStart`, then `onExit`, children first, then the parent.
///   - `cleanup()` (removal with cleanup = true, the default) stops the actions and scheduled
///     functions of the node and all its descendants.
/// The engine does the walking and the bookkeeping (running flag, pausing); overrides of these hooks
/// may call the base version or not, the order stays the same. While a node is not running its
/// actions, scheduled functions and touch listeners are paused.
///
/// Safety: the tree may change during any walk. A node may remove itself (or a sibling) from its own
/// action call-back, touch handler, scheduled function, or a loop over `getChildren()`: the walkers
/// and dispatchers hold references while they call out, so nothing is freed while it is in use.
class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    Node();
    ~Node() override;

    /// Creates an empty node (two-phase; null when `init` fails).
    static Node* create();
    /// Second phase of construction; subclasses extend it and return false to refuse.
    virtual bool init();

    // --- tree -----------------------------------------------------------------------------------
    /// Adds `child` (retained) with the given z, tag and name. A null child, a child that already has
    /// a parent, or the node itself is refused with a log line. If this node is running the child
    /// enters (and gets `onEnterTransitionDidFinish`) at once.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child` (exit if running, then cleanup when asked) and releases it.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// Moves `child` to z `localZOrder`; it goes after the children that already have that z.
    void reorderChild(Node* child, int localZOrder);
    /// First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// First child with the name, or null.
    Node* getChildByName(const std::string& name) const;
    /// A snapshot of the children in z order. It holds references, so removing children while looping
    /// over it is safe (a removed child stays alive until the loop's copy goes).
    std::vector<RefPtr<Node>> getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    /// The child at `index` in z order, or null past the end. Cheaper than a snapshot.
    Node* getChildAt(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    Node* getParent() const { return parent_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// Free slots for the game: a plain pointer (not owned) and a retained object.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* obj) { userObject_ = obj; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- geometry -------------------------------------------------------------------------------
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// The anchor as a fraction of the content size: (0, 0) lower-left, (0.5, 0.5) centre.
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    /// When set, `position` places the lower-left corner instead of the anchor (scenes and layers);
    /// rotation and scale still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    /// The x scale (a per-axis scaled node has no single scale).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in the screen plane, degrees, positive is clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    /// Rotation about the vertical axis, degrees, seen edge-on: the node is squashed horizontally by
    /// cos(angle). 90 shows it edge-on; 180 shows it at full width (not mirrored).
    void setRotationY(float degrees);
    float getRotationY() const { return rotationY_; }
    /// Horizontal mirroring of the node's own image. It does not change the transform or the
    /// children; drawing nodes (sprites) read it.
    virtual void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    /// The content rectangle (0, 0, width, height) in the parent's space.
    Rect getBoundingBox() const;
    /// Node space -> parent space (cached).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    /// Node space -> world space (the space of the root of the tree, design units for a scene).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Like the two above, with node coordinates relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- colour ---------------------------------------------------------------------------------
    /// Own opacity 0..255; the displayed opacity is it times the parent's displayed opacity / 255 when
    /// the parent cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    /// Own colour; the displayed colour is multiplied by the parent's displayed colour when it cascades.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    /// Whether this node passes its displayed opacity / colour down to its children (on by default).
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    /// Recomputes the displayed value from the parent's and passes it on. Subclasses that cache vertex
    /// colours override and call the base.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- lifecycle ------------------------------------------------------------------------------
    /// Hooks called by the engine's walk (order in the class comment). Do not call them directly.
    virtual void onEnter() {}
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit() {}
    /// Stops the actions and scheduled functions of this node and all descendants.
    virtual void cleanup();
    /// True while the node is in the running scene (between enter and exit).
    bool isRunning() const { return running_; }

    // --- drawing --------------------------------------------------------------------------------
    /// Draws the subtree: skips invisible nodes; children with z < 0, then `draw`, then the others.
    /// `parentDirty` tells that the parent's world transform changed since the last visit.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty);
    /// Draws this node alone. Does nothing in Node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // --- actions --------------------------------------------------------------------------------
    /// Starts `action` on this node and returns it (null for a null action). It runs while the node
    /// is running and not paused. An action object already running on a node is copied first.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    /// Stops the first running action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling -----------------------------------------------------------------------------
    /// Calls `update(dt)` every frame (scaled dt) from now on.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Per-frame hook for `scheduleUpdate`.
    virtual void update(float dt) {}

    /// Schedules a member function of this node, e.g. `schedule(&MainGame::tick, 1.0f / 60)`. It
    /// fires once for every whole `interval` in the accumulated scaled time (every frame for 0),
    /// after `delay`, `repeat` + 1 times (forever by default), and gets the elapsed time as dt.
    /// Scheduling the same function again updates its interval.
    template <class T> void schedule(void (T::*fn)(float), float interval = 0) {
        schedule(fn, interval, kRepeatForever, 0);
    }
    template <class T> void schedule(void (T::*fn)(float), float interval, unsigned repeat, float delay) {
        scheduleCallback(bindMember(fn), interval, repeat, delay, memberKey(fn));
    }
    /// Calls the member function once after `delay`.
    template <class T> void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleCallback(bindMember(fn), 0, 0, delay, memberKey(fn));
    }
    template <class T> void unschedule(void (T::*fn)(float)) { unscheduleCallback(memberKey(fn)); }
    template <class T> bool isScheduled(void (T::*fn)(float)) const {
        return isCallbackScheduled(memberKey(fn));
    }

    /// The same for a function under a name of the caller's choice.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key) {
        scheduleCallback(std::move(fn), interval, kRepeatForever, 0, key);
    }
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
        scheduleCallback(std::move(fn), 0, 0, delay, key);
    }
    void unschedule(const std::string& key) { unscheduleCallback(key); }
    bool isScheduled(const std::string& key) const { return isCallbackScheduled(key); }
    /// Stops every scheduled function of this node, `update` included.
    void unscheduleAllCallbacks();

    /// Pauses / resumes this node's actions, scheduled functions and touch listeners. Entering the
    /// running scene resumes, leaving pauses.
    virtual void pause();
    virtual void resume();
    /// True after `pause()` or while not running.
    bool isPaused() const { return paused_ || !running_; }

    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    /// The general form behind the templates: `key` identifies the function for unscheduling.
    void scheduleCallback(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                          const std::string& key);
    void unscheduleCallback(const std::string& key);
    bool isCallbackScheduled(const std::string& key) const;

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    /// Engine walks, public for the director and transitions; game code never calls them.
    void enterTree();
    void enterTransitionDidFinishTree();
    void exitTransitionDidStartTree();
    void exitTree();
    /// Marks that this node has touch listeners so that its destruction removes them.
    void setHasEventListeners() { hasListeners_ = true; }

  protected:
    /// Marks the cached transform stale.
    void setTransformDirty() {
        transformDirty_ = true;
        worldDirty_ = true;
    }
    std::vector<RefPtr<Node>> children_;

  private:
    template <class T> std::function<void(float)> bindMember(void (T::*fn)(float)) {
        static_assert(std::is_base_of_v<Node, T>, "schedule() takes a member function of a node class");
        T* self = static_cast<T*>(this);
        return [self, fn](float dt) { (self->*fn)(dt); };
    }
    template <class F> static std::string memberKey(F fn) {
        std::string key(sizeof(F) + 1, '\0');
        key[0] = '\x01';
        std::memcpy(key.data() + 1, &fn, sizeof(F));
        return key;
    }
    void insertChild(Node* child);
    void detachChild(std::size_t index, bool cleanup);
    std::size_t indexOfChild(const Node* child) const;

    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    unsigned long long orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float rotationY_ = 0;
    bool ignoreAnchor_ = false;
    bool flippedX_ = false;
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    bool worldDirty_ = true;
    mutable AffineTransform transform_;
    AffineTransform worldTransform_;

    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    Color3B displayedColor_ = Color3B::WHITE;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;

    bool running_ = false;
    bool paused_ = false;
    bool hasListeners_ = false;

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
};

} // namespace stage
