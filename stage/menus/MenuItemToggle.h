#pragma once

#include "stage/base/RefPtr.h"
#include "stage/menus/MenuItem.h"

#include <vector>

namespace stage {

/// A menu item that cycles through sub-items (its states): each activation shows the next one and
/// then runs the call-back, which reads `getSelectedIndex()` to learn the new state. Only the
/// selected sub-item is shown; its content size is the toggle's. The toggle owns its sub-items.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              const std::vector<MenuItem*>& items);
    template <class... Items>
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, MenuItem* first, Items*... rest) {
        return createWithCallback(callback, std::vector<MenuItem*>{first, rest...});
    }

    using MenuItem::init;
    bool init(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    /// Adds a state at the end (null is ignored with a log line).
    void addSubItem(MenuItem* item);
    /// Shows state `index`; an index past the end is logged and ignored. Runs no call-back.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    MenuItem* getSelectedItem() const;
    std::size_t getSubItemCount() const { return items_.size(); }

    /// Moves to the next state (wrapping), then runs the call-back. Nothing when disabled.
    void activate() override;
    void selected() override;
    void unselected() override;
    /// Also enables or disables every state.
    void setEnabled(bool enabled) override;

  private:
    void show();

    std::vector<RefPtr<MenuItem>> items_;
    unsigned selectedIndex_ = 0;
};

} // namespace stage
