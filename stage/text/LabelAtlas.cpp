/*
 * Draws a string as a row of equal cells cut from one image. Both `init` paths end in the overload
 * that takes a texture, which stores the cell size and the text and then sets the content size. On
 * each draw, `cellFor` turns every byte of the text into a grid cell, and the quads found go to
 * the renderer in one call. The text is read byte by byte, not as UTF-8, so a two-byte character
 * takes two places.
 */
#include "stage/text/LabelAtlas.h"

#include "stage/render/Renderer.h"
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/util/Log.h"

#include <cmath>

namespace stage {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    return createWithInit<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, std::shared_ptr<Texture> charMap,
                                          int itemWidth, int itemHeight, int startChar) {
    return createWithInit<LabelAtlas>(text, std::move(charMap), itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                      int startChar) {
    if (!init(text, TextureCache::getInstance().addImage(charMapFile), itemWidth, itemHeight, startChar)) {
        return false;
    }
    // Set last, because the overload called above overwrites this field with the texture's own
    // name.
    charMapFile_ = charMapFile;
    return true;
}

bool LabelAtlas::init(const std::string& text, std::shared_ptr<Texture> charMap, int itemWidth,
                      int itemHeight, int startChar) {
    if (!Node::init()) {
        return false;
    }
    charMapFile_ = charMap ? charMap->name() : std::string("character map");
    if (itemWidth <= 0 || itemHeight <= 0) {
        logError("%s: character map cells of %d x %d cannot be drawn", charMapFile_.c_str(), itemWidth,
            itemHeight);
        // Logged but not fatal: -3 x 16 becomes 0 x 16, which keeps the content size from going
        // negative and makes `cellFor` refuse every character.
        itemWidth = std::max(itemWidth, 0);
        itemHeight = std::max(itemHeight, 0);
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    texture_ = std::move(charMap);
    if (texture_) {
        // This changes the shared texture itself, so it holds for everything else that draws with
        // it.
        texture_->setAntiAlias(false);
    }
    text_ = text;
    updateSize();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateSize();
}

void LabelAtlas::updateSize() {
    setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(itemWidth_),
                        static_cast<float>(itemHeight_)));
}

// With a 160 x 32 map of 16 x 16 cells starting at 48 ('0'), '7' has index 7 and sits at column 7,
// row 0; ':' has index 10 and wraps to column 0, row 1. On false, `column` and `row` are left
// untouched.
bool LabelAtlas::cellFor(unsigned char ch, int& column, int& row) const {
    if (!texture_ || itemWidth_ <= 0 || itemHeight_ <= 0) {
        return false;
    }
    // Whole division drops a partial cell at the right or bottom edge.
    const int columns = texture_->pixelsWide() / itemWidth_;
    const int rows = texture_->pixelsHigh() / itemHeight_;
    const int index = static_cast<int>(ch) - startChar_;
    if (columns <= 0 || index < 0 || index >= columns * rows) {
        return false;
    }
    column = index % columns;
    row = index / columns;
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || text_.empty()) {
        return;
    }
    const Color3B& tint = getDisplayedColor();
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) {
        return;
    }
    Vertex base;
    // Vertex colours are premultiplied: a tint of 200 at alpha 128 gives 100.
    base.r = static_cast<std::uint8_t>(tint.r * alpha / 255);
    base.g = static_cast<std::uint8_t>(tint.g * alpha / 255);
    base.b = static_cast<std::uint8_t>(tint.b * alpha / 255);
    base.a = alpha;
    const auto tw = static_cast<float>(texture_->pixelsWide());
    const auto th = static_cast<float>(texture_->pixelsHigh());
    const auto w = static_cast<float>(itemWidth_);
    const auto h = static_cast<float>(itemHeight_);
    auto corner = [&](float x, float y, float u, float v) {
        Vertex out = base;
        const Vec2 p = nodeToWorld.apply(Vec2(x, y));
        out.x = p.x;
        out.y = p.y;
        out.u = u;
        out.v = v;
        return out;
    };
    std::vector<Quad> quads;
    quads.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int column = 0;
        int row = 0;
        // The cast keeps bytes above 127 positive where `char` is signed.
        if (!cellFor(static_cast<unsigned char>(text_[i]), column, row)) {
            if (!warnedMissingCell_) {
                warnedMissingCell_ = true;
                logError("%s: no cell for the character '%c' in \"%s\"", charMapFile_.c_str(), text_[i],
                    text_.c_str());
            }
            continue;
        }
        // Placed by position in the text, not by quads made, so a skipped character leaves a gap
        // one cell wide.
        const float x = static_cast<float>(i) * w;
        const float u0 = static_cast<float>(column) * w / tw;
        const float u1 = static_cast<float>(column + 1) * w / tw;
        const float v0 = static_cast<float>(row) * h / th;
        const float v1 = static_cast<float>(row + 1) * h / th;
        // The v axis runs down the image, so the bottom corners (y = 0) take the larger `v1`.
        quads.push_back(
            {corner(x, 0, u0, v1), corner(x + w, 0, u1, v1), corner(x, h, u0, v0), corner(x + w, h, u1, v0)});
    }
    if (!quads.empty()) {
        renderer.drawQuads(texture_.get(), quads.data(), quads.size());
    }
}

} // namespace stage
