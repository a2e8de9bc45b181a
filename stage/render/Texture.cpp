/*
 * Loads pictures as textures and keeps their pixels premultiplied until a backend has uploaded
 * them. For a file whose header can be read, creation stores just the size, and decoding waits for
 * pixelsForUpload; pixelsUploaded then drops the copy, so a later upload decodes the file again.
 * Pixels given through setImage have no file behind them and stay in memory. A raised version_
 * marks the GPU copy as stale.
 */
#include "stage/render/Texture.h"

#include "stage/data/Assets.h"
#include "stage/render/Renderer.h"
#include "stage/util/Log.h"

#include <sstream>

namespace stage {

namespace {

// Starts at byte 3, the alpha of the first RGBA pixel, and steps by whole pixels.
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
    // Must come after the size is set, because setStripsFromText compares against width_ and
    // height_. A rejected strips file does not fail the load.
    const std::string stripsPath = assetPath + ".strips";
    if (Assets::shared().exists(stripsPath)) {
        auto text = readAsset(stripsPath, error);
        if (text)
            texture->setStripsFromText(std::string(text->begin(), text->end()), stripsPath);
    }
    return texture;
}

// The old strips go first and the new ones gather in a local list, so every failure leaves the
// texture without strips, never with half a list.
bool Texture::setStripsFromText(const std::string& text, const std::string& source) {
    hasStrips_ = false;
    strips_.clear();
    std::istringstream in(text);
    std::string word;
    int format = 0, w = 0, h = 0;
    if (!(in >> word >> format >> w >> h) || word != "strips" || format != 1) {
        logError("texture %s: %s: the first line is not \"strips 1 WIDTH HEIGHT\"; drawn whole", name_.c_str(),
                 source.c_str());
        return false;
    }
    if (w != width_ || h != height_) {
        logError("texture %s: %s: made for %dx%d, the picture is %dx%d; drawn whole", name_.c_str(), source.c_str(),
                 w, h, width_, height_);
        return false;
    }
    std::vector<Strip> strips;
    Strip s;
    int opaque = 0;
    while (in >> s.x >> s.y >> s.w >> s.h >> opaque) {
        // Edges may touch the border: in a picture 100 wide, x 90 with w 10 passes (100 > 100 is
        // false), while w 11 is refused.
        if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > w || s.y + s.h > h || (opaque != 0 && opaque != 1)) {
            logError("texture %s: %s: strip %zu (%d %d %d %d %d) is not inside the picture; drawn whole",
                     name_.c_str(), source.c_str(), strips.size() + 1, s.x, s.y, s.w, s.h, opaque);
            return false;
        }
        s.opaque = opaque == 1;
        strips.push_back(s);
    }
    // A word that is no number stops the loop before the end of the text, so eof is not set.
    if (!in.eof()) {
        logError("texture %s: %s: strip %zu is not five numbers; drawn whole", name_.c_str(), source.c_str(),
                 strips.size() + 1);
        return false;
    }
    // one translucent strip over everything is the picture itself
    if (strips.size() == 1 && !strips[0].opaque && strips[0].w == w && strips[0].h == h)
        return true;
    strips_ = std::move(strips);
    // Set even when the list is empty: a file with just the header line means there is nothing to
    // draw.
    hasStrips_ = true;
    return true;
}

std::shared_ptr<Texture> Texture::createFromImage(Image image, const std::string& name) {
    // The cast makes the product std::size_t, so large sizes do not overflow int. A 2x2 image
    // needs at least 16 bytes.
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
    Renderer::textureGoing(this);
    // Name 0 means no backend handle exists. The releaser is empty while no backend is installed,
    // and calling an empty std::function throws.
    if (handle_.name != 0 && releaserRef())
        releaserRef()(handle_);
}

void Texture::setImage(Image image) {
    image.premultiply();
    width_ = image.width;
    height_ = image.height;
    // Has to read the image before the move below takes its pixels.
    opaque_ = allOpaque(image);
    pixels_ = std::move(image);
    hasStrips_ = false;
    strips_.clear();
    // From here the file no longer matches the picture, so pixelsUploaded must not free the
    // pixels.
    fromFile_ = false;
    decodeFailed_ = false;
    ++version_;
}

void Texture::setAntiAlias(bool on) {
    if (antiAlias_ == on)
        return;
    antiAlias_ = on;
    ++version_;
}

// The returned pointer refers to pixels_ and lasts until setImage or pixelsUploaded changes it.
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
        // Remembered so that later draws neither read the file nor log again; setImage clears it.
        decodeFailed_ = true;
        return nullptr;
    }
    // A mismatch is only logged: width_ and height_ keep the header's values, so sizes already
    // handed out stay the same.
    if (image.width != width_ || image.height != height_) {
        logError("texture %s: header says %dx%d, pixels are %dx%d", name_.c_str(), width_, height_,
                 image.width,
            image.height);
    }
    image.premultiply();
    opaque_ = allOpaque(image);
    // version_ is left alone, since decoding does not change the picture.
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
