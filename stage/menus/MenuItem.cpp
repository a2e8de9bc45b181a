#include "stage/menus/MenuItem.h"

#include "stage/base/RefPtr.h"

namespace stage {

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return createWithInit<MenuItem>(callback);
}

bool MenuItem::init(const MenuCallback& callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // The call-back may release the last reference to this item (removing it or its scene).
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

} // namespace stage
