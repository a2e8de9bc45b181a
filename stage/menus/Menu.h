#pragma once

#include "stage/base/RefPtr.h"
#include "stage/scene/Node.h"

#include <vector>

namespace stage {

class Event;
class MenuItem;
class Touch;
class TouchListener;

/// A node that holds menu items and hands them the touch: a touch that begins on a visible,
/// enabled item (the top-most one where items overlap) is claimed and swallowed, and the item shows
/// its selected state while the finger stays on it; sliding off unselects it, sliding onto another
/// item selects that one; lifting the finger over an item activates it. Touches that begin elsewhere
/// pass through to what lies below. An invisible or disabled menu, or one with an invisible
/// ancestor, claims nothing.
///
/// Item positions are in the menu's space; the game places its menus at (0, 0) so that item
/// positions are screen positions. The menu owns its items (they are its children).
class Menu : public Node {
  public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... Items> static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }

    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    /// Adds an item (a child like any other; non-items are drawn but never touched).
    void addItem(MenuItem* item, int z = 0);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// The visible, enabled item under a world point, top-most first; null when none.
    MenuItem* getItemForTouch(const Vec2& worldPoint) const;
    /// The item the finger is on, if any.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void onExit() override;

  private:
    bool isShownOnScreen() const;

    RefPtr<MenuItem> selectedItem_;
    RefPtr<TouchListener> listener_;
    bool enabled_ = true;
    bool tracking_ = false;
};

} // namespace stage
