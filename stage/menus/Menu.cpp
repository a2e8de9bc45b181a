/*
 * Runs a group of items as buttons through one swallowing touch listener registered for the menu
 * node. A began that hits an item starts tracking, moves shift the selection to whatever item lies
 * under the finger, and the end clears all touch state before activating the item. tracking_ says
 * that the menu owns the touch, while selectedItem_ may be null during it, when the finger is off
 * the items.
 */
#include "stage/menus/Menu.h"

#include "stage/input/EventDispatcher.h"
#include "stage/input/Touch.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/MenuItem.h"
#include "stage/util/Log.h"

namespace stage {

Menu* Menu::create() {
    return createWithInit<Menu>();
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createWithInit<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>{});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) {
        return false;
    }
    for (MenuItem* item : items) {
        addItem(item);
    }
    listener_ = TouchListener::create();
    if (!listener_) {
        return false;
    }
    listener_->setSwallowTouches(true);
    // The handlers capture a plain pointer: the menu holds the listener, so a retained capture
    // would make a cycle and neither would be freed.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
        setHasEventListeners();
    }
    return true;
}

void Menu::addItem(MenuItem* item, int z) {
    if (item == nullptr) {
        logWarning("menu: a null item was added; ignored");
        return;
    }
    addChild(item, z);
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Tracking is left on, so a menu enabled again during the same touch can select items at the
    // next move.
    if (!enabled && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

// The dispatcher ignores visibility, so the menu checks itself and its ancestors before claiming a
// touch.
bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
    // Top-most first: children are in drawing order.
    for (std::size_t i = getChildrenCount(); i-- > 0;) {
        // The index is already lowered here: three children give 2, 1, 0, and none gives no pass.
        auto* item = dynamic_cast<MenuItem*>(getChildAt(i));
        if (item != nullptr && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (tracking_ || !enabled_ || !isShownOnScreen()) {
        return false;
    }
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) {
        return;
    }
    MenuItem* current = enabled_ ? getItemForTouch(touch->getLocation()) : nullptr;
    // Staying on the same item, or off all of them, calls nothing, so selected and unselected run
    // only on a change.
    if (current == selectedItem_.get()) {
        return;
    }
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = current;
    if (current != nullptr) {
        current->selected();
    }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) {
        return;
    }
    // Touch state is reset before activation, so if the call-back takes the menu off the stage,
    // the cancel in onExit finds nothing left to undo.
    tracking_ = false;
    // Keep the menu and the item alive: activation may remove either, or the whole scene.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) {
        return;
    }
    item->unselected();
    // The item may have been disabled, hidden or moved away while the finger was down.
    if (enabled_ && item->isEnabled() && item->isVisible() && item->getParent() == this &&
        item->containsWorldPoint(touch->getLocation())) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    // Works without a touch in progress too; onExit passes null for both arguments, so they must
    // stay unused here.
    tracking_ = false;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

void Menu::onExit() {
    // A menu leaving the stage mid-touch must not stay stuck in the pressed state.
    onTouchCancelled(nullptr, nullptr);
    Node::onExit();
}

} // namespace stage
