#pragma once

#include "stage/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace stage {

/// The process-wide table of textures by key (the asset path for files). The cache holds one
/// reference to each texture; sprites and frames hold more. Works the same with and without a GL
/// context: adding an image reads only its size (see Texture).
class TextureCache {
  public:
    static TextureCache& getInstance();

    /// The texture for an image file at an asset path, loading it on first use. Null (logged once per
    /// call naming the path) when the file is missing or unreadable.
    std::shared_ptr<Texture> addImage(const std::string& assetPath);
    /// Puts a texture made in code under a key, replacing what was there.
    void addTexture(const std::string& key, std::shared_ptr<Texture> texture);
    /// The texture under a key, or null.
    std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    /// Drops textures no one else holds.
    void removeUnusedTextures();
    /// Drops every entry (tests start clean with this). Textures still held elsewhere live on.
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

  private:
    TextureCache() = default;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

} // namespace stage
