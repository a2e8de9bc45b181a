/*
 * Maps keys to shared textures, so repeated requests for one asset path return the same object
 * without reading the file again. A failed load is not stored, which lets a later call try once
 * more.
 */
#include "stage/render/TextureCache.h"

namespace stage {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& assetPath) {
    auto found = textures_.find(assetPath);
    if (found != textures_.end())
        return found->second;
    auto texture = Texture::createFromFile(assetPath);
    if (texture)
        textures_.emplace(assetPath, texture);
    return texture;
}

void TextureCache::addTexture(const std::string& key, std::shared_ptr<Texture> texture) {
    if (texture)
        textures_[key] = std::move(texture);
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto found = textures_.find(key);
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means the map holds the last reference; erase hands back the next
        // iterator, so the loop stays valid after a removal.
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace stage
