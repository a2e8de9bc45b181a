/*
 * Creates textures from files or images and holds their premultiplied pixels until they are
 * uploaded. A file normally gives only its size at first; pixelsForUpload decodes it on demand and
 * pixelsUploaded drops the pixels again, since the file can be read once more. Textures built from
 * an image, or given one through setImage, have no such source and keep their pixels.
 */
#include "stage/render/Texture.h"

#include "stage/data/Assets.h"
#include "stage/render/Renderer.h"
#include "stage/util/Log.h"

namespace stage {

namespace {

// Alpha is the fourth byte of each pixel, so the loop looks at indices 3, 7, 11 and so on.
bool allOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255)
            return false;
    return true;
}

// Never destroyed: Textures owned by other statics may die after it at exit.
Texture::HandleReleaser& releaserRef() {
    static auto* releaser = new Texture::HandleReleaser();
    return *releaser;
}

std::optional<std::vector<std::uint8_t>> readAsset(const std::string& path, std::string& error) {
    return Assets::shared().readBytes(path, error);
}

} // namespace

std::shared_ptr<Texture> Texture::createFromFile(const std::string& assetPath) {
    std::string error;
    auto bytes = readAsset(assetPath, error);
    if (!bytes) {
        logError("texture: %s", error.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = assetPath;
    texture->fromFile_ = true;
    if (!Image::readSize(*bytes, texture->width_, texture->height_)) {
        // not a header we know: let the decoder decide, and keep what it made
        Image image = Image::decode(*bytes, assetPath);
        if (image.empty()) {
            logError("texture %s: not a readable image", assetPath.c_str());
            return nullptr;
        }
        texture->width_ = image.width;
        texture->height_ = image.height;
        image.premultiply();
        texture->opaque_ = allOpaque(image);
        texture->pixels_ = std::move(image);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::createFromImage(Image image, const std::string& name) {
    // The buffer must hold four bytes per pixel, so a 10x10 image needs 400. The cast comes first
    // so that the product is computed in size_t rather than int.
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        logError("texture %s: empty image", name.c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = name;
    texture->setImage(std::move(image));
    return texture;
}

Texture::~Texture() {
    // Must come before the handle is released: a batch still queued with this texture is drawn
    // here and needs it intact.
    Renderer::textureGoing(this);
    if (handle_.name != 0 && releaserRef())
        releaserRef()(handle_);
}

void Texture::setImage(Image image) {
    image.premultiply();
    width_ = image.width;
    height_ = image.height;
    opaque_ = allOpaque(image);
    pixels_ = std::move(image);
    // From here on the file no longer matches the pixels, so pixelsUploaded must not drop them and
    // pixelsForUpload must not go back to the file.
    fromFile_ = false;
    decodeFailed_ = false;
    ++version_;
}

void Texture::setAntiAlias(bool on) {
    // Setting the same value again leaves version_ alone, so it does not look like a change.
    if (antiAlias_ == on)
        return;
    antiAlias_ = on;
    ++version_;
}

// The pointer refers to pixels_ inside the texture, so it must not be used after pixelsUploaded or
// setImage.
const Image* Texture::pixelsForUpload() {
    if (pixels_)
        return &*pixels_;
    if (decodeFailed_ || !fromFile_)
        return nullptr;
    std::string error;
    auto bytes = readAsset(name_, error);
    Image image = bytes ? Image::decode(*bytes, name_) : Image{};
    if (image.empty()) {
        logError("texture %s: cannot load pixels", name_.c_str());
        // Remembered so that later calls return null at once instead of reading the file and
        // logging again; setImage clears it.
        decodeFailed_ = true;
        return nullptr;
    }
    if (image.width != width_ || image.height != height_) {
        logError("texture %s: header says %dx%d, pixels are %dx%d", name_.c_str(), width_, height_,
                 image.width,
            image.height);
    }
    image.premultiply();
    opaque_ = allOpaque(image);
    pixels_ = std::move(image);
    return &*pixels_;
}

void Texture::pixelsUploaded() {
    if (fromFile_)
        pixels_.reset();
}

void Texture::setHandleReleaser(HandleReleaser releaser) {
    releaserRef() = std::move(releaser);
}

} // namespace stage
