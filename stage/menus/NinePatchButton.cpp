/*
 * Turns raw touches into button events and shows the background that matches the button's state.
 * Three flags drive it: enabled_, tracking_ (a touch is being followed) and highlighted_ (that
 * touch is over the button). Changes to size, margins or images go through layout, which finishes
 * with updateBackgrounds, while flag changes call updateBackgrounds alone. The touch methods
 * update flags and visuals before calling send, so handlers see the finished state.
 */
#include "stage/menus/NinePatchButton.h"

#include "stage/input/EventDispatcher.h"
#include "stage/input/Touch.h"
#include "stage/input/TouchListener.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>

namespace stage {

NinePatchButton* NinePatchButton::create(Label* caption, Node* background) {
    return createWithInit<NinePatchButton>(caption, background);
}

bool NinePatchButton::init(Label* caption, Node* background) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (background == nullptr) {
        logWarning("nine-patch button: no background image; the button shows its caption only");
    }
    if (caption == nullptr) {
        logWarning("nine-patch button: no caption");
    } else if (caption->getParent() != nullptr) {
        logWarning("nine-patch button: the caption already has a parent; it is not used");
        caption = nullptr;
    }
    caption_ = caption;
    if (caption_) {
        addChild(caption_.get(), 1);
    }
    setBackgroundForState(background, State::Normal);

    listener_ = TouchListener::create();
    if (!listener_) {
        return false;
    }
    listener_->setSwallowTouches(true);
    // The lambdas capture a plain pointer: a counted one would make the button and the listener it
    // owns keep each other alive.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
        setHasEventListeners();
    }
    // Needed even after setBackgroundForState, which returns before its own layout when the
    // background is null or refused.
    layout();
    return true;
}

void NinePatchButton::setBackgroundForState(Node* background, State state) {
    // The enum value is the array index, so a new State also needs a larger backgrounds_ array.
    RefPtr<Node>& slot = backgrounds_[static_cast<int>(state)];
    // Tested before the parent check, since a background already in this slot is a child of the
    // button and would be refused.
    if (background == slot.get()) {
        return;
    }
    if (background != nullptr && background->getParent() != nullptr) {
        logWarning("nine-patch button: a background already has a parent; it is not used");
        return;
    }
    if (slot) {
        removeChild(slot.get(), true);
    }
    slot = background;
    if (background != nullptr) {
        background->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addChild(background, 0);
    }
    layout();
}

Node* NinePatchButton::getBackgroundForState(State state) const {
    return backgrounds_[static_cast<int>(state)].get();
}

void NinePatchButton::setPreferredSize(const Size& size) {
    preferredSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    layout();
}

void NinePatchButton::setLabelMargins(float horizontal, float vertical) {
    marginH_ = std::max(0.f, horizontal);
    marginV_ = std::max(0.f, vertical);
    layout();
}

void NinePatchButton::layout() {
    Size caption;
    if (caption_) {
        caption = caption_->getContentSize();
    }
    // On each axis the larger of the preferred size and the caption with its margins wins. A 100 x
    // 20 caption with margins 24 and 12 needs 148 x 44, so a preferred 120 x 60 gives 148 x 60.
    const Size size(std::max(preferredSize_.width, caption.width + 2 * marginH_),
                    std::max(preferredSize_.height, caption.height + 2 * marginV_));
    setContentSize(size);
    const Vec2 middle(size.width / 2, size.height / 2);
    if (caption_) {
        caption_->setPosition(middle);
    }
    // Hidden backgrounds are sized too, so a state change only has to switch visibility.
    for (const RefPtr<Node>& background : backgrounds_) {
        if (background) {
            background->setContentSize(size);
            background->setPosition(middle);
        }
    }
    updateBackgrounds();
}

NinePatchButton::State NinePatchButton::getState() const {
    if (!enabled_) {
        return State::Disabled;
    }
    return highlighted_ ? State::Highlighted : State::Normal;
}

void NinePatchButton::updateBackgrounds() {
    Node* shown = getBackgroundForState(getState());
    if (shown == nullptr) {
        shown = getBackgroundForState(State::Normal);
    }
    for (const RefPtr<Node>& background : backgrounds_) {
        if (background) {
            background->setVisible(background.get() == shown);
        }
    }
}

void NinePatchButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling in mid-touch drops that touch: with tracking_ cleared, later moves and the release
    // return early and send nothing, not even a cancel.
    if (!enabled) {
        highlighted_ = false;
        tracking_ = false;
    }
    updateBackgrounds();
}

void NinePatchButton::addHandler(EventType event, Handler handler) {
    // An empty std::function would throw when send called it.
    if (handler) {
        handlers_.emplace_back(event, std::move(handler));
    }
}

void NinePatchButton::send(EventType event) {
    // A handler may drop the last outside reference to the button. Once keep goes out of scope the
    // button can be gone, so callers make send their last use of it.
    RefPtr<NinePatchButton> keep(this);
    // A handler may add handlers; only those present now hear this event.
    const auto handlers = handlers_;
    for (const auto& [type, handler] : handlers) {
        if (type == event) {
            handler(this, event);
        }
    }
}

bool NinePatchButton::containsWorldPoint(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool NinePatchButton::isShownOnScreen() const {
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

bool NinePatchButton::onTouchBegan(Touch* touch, Event*) {
    // tracking_ limits the button to one touch at a time; a second finger is declined until the
    // first is finished.
    if (tracking_ || !enabled_ || !isShownOnScreen() || !containsWorldPoint(touch->getLocation())) {
        return false;
    }
    tracking_ = true;
    highlighted_ = true;
    updateBackgrounds();
    send(EventType::TouchDown);
    return true;
}

void NinePatchButton::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) {
        return;
    }
    const bool inside = containsWorldPoint(touch->getLocation());
    // Visuals change only when the finger crosses the edge, but a drag event goes out for every
    // move.
    if (inside != highlighted_) {
        highlighted_ = inside;
        updateBackgrounds();
    }
    send(inside ? EventType::DragInside : EventType::DragOutside);
}

void NinePatchButton::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    highlighted_ = false;
    updateBackgrounds();
    // The release point itself decides, not the last move, and it is tested before any handler can
    // move the button.
    send(containsWorldPoint(touch->getLocation()) ? EventType::TouchUpInside : EventType::TouchUpOutside);
}

void NinePatchButton::onTouchCancelled(Touch*, Event*) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    highlighted_ = false;
    updateBackgrounds();
    send(EventType::TouchCancel);
}

void NinePatchButton::onExit() {
    // Leaving the scene forgets the touch without sending TouchCancel. A stale tracking_ would
    // make the button refuse new touches after it is added again.
    tracking_ = false;
    highlighted_ = false;
    updateBackgrounds();
    Node::onExit();
}

} // namespace stage
