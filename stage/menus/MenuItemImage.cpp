/*
 * Builds a sprite-backed menu item from names instead of ready-made nodes. The static creators
 * differ only in the disabled name they pass and in the flag that tells files from cached frames.
 * Their arguments line up with init, which turns the names into sprites and hands them to
 * MenuItemSprite::init for parenting, sizing and state switching.
 */
#include "stage/menus/MenuItemImage.h"

#include "stage/scene/Sprite.h"

namespace stage {

namespace {

// An empty name yields null, not a blank sprite, because MenuItemSprite falls back to the normal
// node only where a state's node is null.
Node* spriteFor(const std::string& name, bool fromFrames) {
    if (name.empty()) {
        return nullptr;
    }
    return fromFrames ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
    return createWithInit<MenuItemImage>(normalImage, selectedImage, std::string(), callback, false);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback) {
    return createWithInit<MenuItemImage>(normalImage, selectedImage, disabledImage, callback, false);
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame,
                                                         const MenuCallback& callback) {
    return createWithInit<MenuItemImage>(normalFrame, selectedFrame, disabledFrame, callback, true);
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         const MenuCallback& callback, bool fromFrames) {
    Node* normalSprite = spriteFor(normal, fromFrames);
    // MenuItemSprite::init warns about a null normal node and takes the item's size from that
    // node, so a nameless normal state gets a blank sprite.
    if (normalSprite == nullptr) {
        normalSprite = Sprite::create();
    }
    return MenuItemSprite::init(normalSprite, spriteFor(selected, fromFrames),
                                spriteFor(disabled, fromFrames), callback);
}

} // namespace stage
