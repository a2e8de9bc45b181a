/*
 * Keeps a text and its style, lays them out at once on every change, and turns the layout into a
 * texture only when one is asked for. Setters bring their input into range, return early when
 * nothing changes, and otherwise go through relayout, which updates the content size and marks the
 * texture stale. draw fetches the texture through getTexture and applies colour and opacity per
 * vertex, so a new tint needs no new rasterising.
 */
#include "stage/text/Label.h"

#include "stage/render/Renderer.h"
#include "stage/render/Texture.h"
#include "stage/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace stage {

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithInit<Label>(text, font, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::create() {
    return createWithInit<Label>(std::string(), std::string("Arial"), 12.f, Size::ZERO, TextHAlignment::Left,
                                 TextVAlignment::Top);
}

bool Label::init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                 TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text_ = text;
    style_.fontName = font.empty() ? std::string("Arial") : font;
    // NaN, infinity, zero and negative sizes all become 12; in the same way a negative or
    // non-finite dimension becomes 0.
    style_.fontSize = std::isfinite(fontSize) && fontSize > 0 ? fontSize : 12.f;
    style_.width = std::isfinite(dimensions.width) ? std::max(0.f, dimensions.width) : 0.f;
    style_.height = std::isfinite(dimensions.height) ? std::max(0.f, dimensions.height) : 0.f;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
    return true;
}

int Label::getStringLength() const {
    return static_cast<int>(utf8Length(text_));
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Cleaning the values before the comparison means that -5 on a label whose width is already 0
    // causes no new layout.
    width = std::isfinite(width) ? std::max(0.f, width) : 0.f;
    height = std::isfinite(height) ? std::max(0.f, height) : 0.f;
    if (width == style_.width && height == style_.height) {
        return;
    }
    style_.width = width;
    style_.height = height;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, style_.vAlign);
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == style_.hAlign && vAlign == style_.vAlign) {
        return;
    }
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    const std::string name = font.empty() ? std::string("Arial") : font;
    if (name == style_.fontName) {
        return;
    }
    style_.fontName = name;
    relayout();
}

void Label::setSystemFontSize(float size) {
    // Unlike init, which substitutes 12, an unusable size is ignored here and the current one
    // stays.
    if (!std::isfinite(size) || size <= 0 || size == style_.fontSize) {
        return;
    }
    style_.fontSize = size;
    relayout();
}

void Label::relayout() {
    layout_ = TextLayout::build(text_, style_);
    ++layoutCount_;
    // The old texture stays until getTexture next runs, so several changes between two draws cost
    // several layouts but one rasterising.
    textureDirty_ = true;
    setContentSize(Size(layout_.width(), layout_.height()));
}

Texture* Label::getTexture() {
    if (!textureDirty_) {
        return texture_.get();
    }
    // Cleared before the work, so an empty result is remembered too: later calls return null
    // without rasterising again until the next relayout.
    textureDirty_ = false;
    Image image;
    image.rgba = layout_.rasterize(image.width, image.height);
    if (image.empty()) {
        texture_.reset();
        return nullptr;
    }
    // White glyphs: premultiplied, every channel is the coverage.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = image.rgba[i + 3];
    }
    image.premultiplied = true;
    ++renderCount_;
    // An existing texture object is refilled rather than replaced, so its address stays the same
    // while the text changes.
    if (texture_) {
        texture_->setImage(std::move(image));
    } else {
        texture_ = Texture::createFromImage(std::move(image), "label");
    }
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture* texture = getTexture();
    if (texture == nullptr) {
        return;
    }
    const auto w = static_cast<float>(texture->pixelsWide());
    const auto h = static_cast<float>(texture->pixelsHigh());
    const Color3B& tint = getDisplayedColor();
    // The colour is premultiplied to match the texture. With text alpha 128 and opacity 255, alpha
    // is about 0.502; a red of 200 under a tint of 255 becomes 100, and the vertex alpha 128.
    const float alpha = static_cast<float>(textColor_.a) * getDisplayedOpacity() / (255.f * 255.f);
    auto channel = [alpha](std::uint8_t text, std::uint8_t node) {
        return static_cast<std::uint8_t>(std::lround(text * node / 255.f * alpha));
    };
    Vertex base;
    base.r = channel(textColor_.r, tint.r);
    base.g = channel(textColor_.g, tint.g);
    base.b = channel(textColor_.b, tint.b);
    base.a = static_cast<std::uint8_t>(std::lround(alpha * 255.f));
    // Very faint text rounds to nothing: text alpha 10 with opacity 10 gives 0.39, hence 0, and no
    // quad is drawn.
    if (base.a == 0) {
        return;
    }
    auto corner = [&](float x, float y, float u, float v) {
        Vertex out = base;
        const Vec2 p = nodeToWorld.apply(Vec2(x, y));
        out.x = p.x;
        out.y = p.y;
        out.u = u;
        out.v = v;
        return out;
    };
    // The box's top edge is the content's top edge; v runs down the image.
    const float top = getContentSize().height;
    Quad quad;
    quad.bl = corner(0, top - h, 0, 1);
    quad.br = corner(w, top - h, 1, 1);
    quad.tl = corner(0, top, 0, 0);
    quad.tr = corner(w, top, 1, 0);
    renderer.drawQuad(texture, quad);
}

// Shrinks the font until no word is cut and the text is within height; a height of 0 or less drops
// the second test. The search starts from the current size and never enlarges it, so a label
// shrunk for a long text stays small for a shorter one.
void Label::fitInside(float width, float height, float minFontSize) {
    TextStyle style = style_;
    style.width = width;
    style.height = 0;
    float size = style.fontSize;
    TextLayout layout = TextLayout::build(text_, style);
    while (size > minFontSize &&
           (layout.cutsAWord() || (height > 0 && static_cast<float>(layout.textHeight()) > height))) {
        // Each round takes off about 8% and rounds down, for example 36, 33, 30, 27. At
        // minFontSize the loop stops even if the text still does not fit.
        size = std::max(minFontSize, std::floor(size * 0.92f));
        style.fontSize = size;
        layout = TextLayout::build(text_, style);
    }
    style_.fontSize = size;
    style_.width = width;
    // The box takes the measured height of the last trial, not the limit passed in. The fields are
    // set directly so that one relayout covers all three.
    style_.height = static_cast<float>(layout.textHeight());
    relayout();
}

} // namespace stage
