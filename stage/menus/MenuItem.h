#pragma once

#include "stage/base/Rect.h"
#include "stage/scene/Node.h"

#include <functional>

namespace stage {

/// What a menu item calls when it is activated: the item itself is the sender.
using MenuCallback = std::function<void(Ref* sender)>;

/// Binds a member function to its object as a menu call-back, e.g.
/// `menuCallback(this, &MainGame::menuHomeCallback)`. The object must outlive the item (a scene's
/// items live in its layer, so the layer does).
template <class T, class Base = Ref> MenuCallback menuCallback(T* target, void (T::*fn)(Base*)) {
    return [target, fn](Ref* sender) { (target->*fn)(static_cast<Base*>(sender)); };
}

/// A button of a `Menu`: it has a content rectangle the menu hit-tests, a selected state shown while
/// the finger is on it, an enabled state (a disabled item ignores touches) and a call-back run when
/// the finger is lifted over it. The menu drives `selected`, `unselected` and `activate`; game code
/// may call `activate` to press an item from code.
class MenuItem : public Node {
  public:
    static MenuItem* create(const MenuCallback& callback = {});
    using Node::init;
    bool init(const MenuCallback& callback);

    /// Runs the call-back when the item is enabled. The item is kept alive during the call, so the
    /// call-back may remove it, its menu or the whole scene.
    virtual void activate();
    /// The finger came onto the item.
    virtual void selected() { selected_ = true; }
    /// The finger left the item or was lifted.
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void setCallback(const MenuCallback& callback) { callback_ = callback; }

    /// The item's content rectangle in its parent's space (where the menu hit-tests it).
    Rect rect() const { return getBoundingBox(); }
    /// Whether a world point lies on the item (in its own content rectangle, through its transform).
    bool containsWorldPoint(const Vec2& worldPoint) const;

  private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace stage
