#pragma once

#include "stage/base/RefPtr.h"
#include "stage/menus/MenuItem.h"

namespace stage {

/// A menu item shown by up to three nodes (usually sprites): the normal one, the selected one shown
/// while pressed, and the disabled one shown while disabled. A missing selected or disabled node
/// falls back to the normal one. The item's content size is the normal node's; the nodes are its
/// children, placed at its lower-left corner. The item owns them.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const MenuCallback& callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);

    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    /// Replace a state's node (the previous one is removed). Null clears the selected or disabled
    /// node; the normal node cannot be cleared.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    void replace(RefPtr<Node>& slot, Node* image, int z);
    void updateImages();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

} // namespace stage
