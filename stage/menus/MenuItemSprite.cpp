/*
 * Keeps up to three child nodes, one per state, with at most one visible. The setters and state
 * overrides here end in updateImages, which works out the visible node afresh from the base
 * class's flags and the three slots, so there is no separate record of what is showing to keep in
 * step.
 */
#include "stage/menus/MenuItemSprite.h"

#include "stage/util/Log.h"

namespace stage {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    return createWithInit<MenuItemSprite>(normal, selected, disabled, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return createWithInit<MenuItemSprite>(normal, selected, nullptr, callback);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    if (!MenuItem::init(callback)) {
        return false;
    }
    if (normal == nullptr) {
        logWarning("menu: an image item needs a normal image; it shows nothing");
    }
    replace(normal_, normal, 0);
    replace(selected_, selected, 0);
    replace(disabled_, disabled, 0);
    updateImages();
    return true;
}

// The slot comparison comes first because a node already held has this item as its parent and
// would otherwise be refused. A refused node leaves the old one in place. If one node is passed
// for both normal and selected, the second call finds it parented, so selected_ stays empty and
// falls back to normal.
void MenuItemSprite::replace(RefPtr<Node>& slot, Node* image, int z) {
    if (image == slot.get()) {
        return;
    }
    if (image != nullptr && image->getParent() != nullptr) {
        logWarning("menu: an item image already has a parent; it is not used");
        return;
    }
    if (slot) {
        removeChild(slot.get(), true);
    }
    slot = image;
    if (image != nullptr) {
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        addChild(image, z);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == nullptr) {
        logWarning("menu: the normal image of an item cannot be cleared");
        return;
    }
    replace(normal_, image, 0);
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(selected_, image, 0);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replace(disabled_, image, 0);
    updateImages();
}

void MenuItemSprite::selected() {
    // The base call changes the flag that updateImages reads, so it has to run first.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    if (normal_) {
        setContentSize(normal_->getContentSize());
    }
    Node* shown = normal_.get();
    // Disabled outranks selected: without a disabled node the normal one shows, even if the item
    // is still marked selected.
    if (!isEnabled()) {
        if (disabled_) {
            shown = disabled_.get();
        }
    } else if (isSelected() && selected_) {
        shown = selected_.get();
    }
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace stage
