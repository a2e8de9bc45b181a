#pragma once

#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/scene/Node.h"

#include <functional>
#include <vector>

namespace stage {

class Event;
class Label;
class Touch;
class TouchListener;

/// A button drawn as a stretchable background (a nine-patch sprite, or any node that takes its
/// size from `setContentSize`) with a caption label in the middle. It has a preferred size: the
/// button is at least that big and at least the caption plus its margins. A background per state
/// (normal, highlighted while pressed, disabled); a missing one falls back to the normal one.
///
/// It listens to the touch itself (swallowing, above the nodes drawn before it) and reports events
/// to its handlers: touch-down when a touch begins on it, drag inside/outside while the finger moves,
/// up-inside or up-outside on release, cancel when the touch is cancelled. A disabled or hidden
/// button (or one under a hidden ancestor) ignores touches. Handlers are member functions bound to
/// their object; the button is kept alive while they run, so they may remove it.
class NinePatchButton : public Node {
  public:
    enum class State { Normal, Highlighted, Disabled };
    enum class EventType { TouchDown, DragInside, DragOutside, TouchUpInside, TouchUpOutside, TouchCancel };
    using Handler = std::function<void(Ref* sender, EventType event)>;

    /// A button over `background` (normal state) with `caption`. Either may be null (logged).
    static NinePatchButton* create(Label* caption, Node* background);

    using Node::init;
    bool init(Label* caption, Node* background);

    /// Replaces the background of a state (null clears highlighted or disabled).
    void setBackgroundForState(Node* background, State state);
    Node* getBackgroundForState(State state) const;
    Label* getTitleLabel() const { return caption_.get(); }

    /// The size the button wants to be; zero lets the caption decide.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    /// Space kept around the caption on each side (default 24 across, 12 up and down).
    void setLabelMargins(float horizontal, float vertical);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    State getState() const;

    /// Calls `handler` for `event`. Several handlers may listen to one event; they run in the order
    /// added.
    void addHandler(EventType event, Handler handler);
    /// Convenience for the usual case: `this` object's member function `fn(sender, event)`.
    template <class T, class S = Ref>
    void addTargetWithAction(T* target, void (T::*fn)(S*, EventType), EventType event) {
        addHandler(event,
                   [target, fn](Ref* sender, EventType e) { (target->*fn)(static_cast<S*>(sender), e); });
    }

    /// Whether a world point lies on the button.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void onExit() override;

  private:
    void send(EventType event);
    void layout();
    void updateBackgrounds();
    bool isShownOnScreen() const;

    RefPtr<Label> caption_;
    RefPtr<Node> backgrounds_[3];
    RefPtr<TouchListener> listener_;
    std::vector<std::pair<EventType, Handler>> handlers_;
    Size preferredSize_;
    float marginH_ = 24;
    float marginV_ = 12;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
};

} // namespace stage
