#pragma once

#include "stage/menus/MenuItemSprite.h"

#include <string>

namespace stage {

/// A `MenuItemSprite` made from image files or from frames of the sprite-frame cache. Empty names
/// leave that state to the normal image. A missing image or frame is logged by the sprite (naming
/// it) and shows nothing; the item still works.
class MenuItemImage : public MenuItemSprite {
  public:
    /// From image files (asset paths).
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback = {});
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback = {});
    /// From frames of the sprite-frame cache.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const std::string& disabledFrame = {},
                                                     const MenuCallback& callback = {});

    using MenuItemSprite::init;
    /// Second phase: `fromFrames` picks sprite frames instead of image files.
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              const MenuCallback& callback, bool fromFrames);
};

} // namespace stage
