/*
 * Cycles through sub-items that are all held in items_ while only the current one is attached as a
 * child. show brings the child list, size and position in line with selectedIndex_, so it runs
 * after each change to the list or the index. A press is passed on to the current state alone,
 * enabling to all of them.
 */
#include "stage/menus/MenuItemToggle.h"

#include "stage/util/Log.h"

namespace stage {

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
    return createWithInit<MenuItemToggle>(callback, items);
}

bool MenuItemToggle::init(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(callback)) {
        return false;
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    show();
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item == nullptr) {
        logWarning("menu: a toggle was given a null state; ignored");
        return;
    }
    if (item->getParent() != nullptr) {
        logWarning("menu: a toggle state already has a parent; ignored");
        return;
    }
    items_.emplace_back(item);
    // A state that joins a disabled toggle is disabled too.
    item->setEnabled(isEnabled());
    show();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < items_.size() ? items_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) {
        logWarning("menu: toggle state %u does not exist (%zu states)", index, items_.size());
        return;
    }
    // The press is cleared while the outgoing state is still current; otherwise that state would
    // still be marked selected when the cycle came back to it.
    if (MenuItem* current = getSelectedItem(); current && current->isSelected()) {
        current->unselected();
    }
    selectedIndex_ = index;
    show();
}

void MenuItemToggle::show() {
    MenuItem* current = getSelectedItem();
    // Only the current state is a child, so only it draws.
    for (const RefPtr<MenuItem>& item : items_) {
        // Detached without cleanup, since the state may be shown again; items_ keeps it alive
        // meanwhile.
        if (item.get() != current && item->getParent() == this) {
            removeChild(item.get(), false);
        }
    }
    if (current == nullptr) {
        return;
    }
    if (current->getParent() == nullptr) {
        addChild(current, 0);
    }
    const Size& size = current->getContentSize();
    setContentSize(size);
    current->setPosition(size.width / 2, size.height / 2);
}

void MenuItemToggle::activate() {
    if (!isEnabled()) {
        return;
    }
    // The index moves before the base class runs the call-back, so the call-back reads the new
    // state. With three states, index 2 goes to (2 + 1) % 3 = 0. The empty check avoids a modulo
    // by zero.
    if (!items_.empty()) {
        setSelectedIndex(static_cast<unsigned>((selectedIndex_ + 1) % items_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* current = getSelectedItem()) {
        current->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* current = getSelectedItem()) {
        current->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (const RefPtr<MenuItem>& item : items_) {
        item->setEnabled(enabled);
    }
}

} // namespace stage
