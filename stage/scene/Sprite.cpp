/*
 * Keeps one picture per node and turns it into textured quads for the renderer. The factories
 * build an empty sprite first and then give it a picture, so a failed lookup still leaves a usable
 * node. The ways of choosing a picture end in setSpriteFrame with a frame pointer, which stores
 * the frame, sets the content size and marks the cached quad stale. draw fetches that node-space
 * quad through localQuad, which rebuilds it when stale, then places and tints a copy.
 */
#include "stage/scene/Sprite.h"

#include "stage/data/Assets.h"
#include "stage/render/Renderer.h"
#include "stage/render/ShaderProgram.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/util/Log.h"

#include <vector>
#include <utility>

namespace stage {

Sprite* Sprite::create() {
    return createWithInit<Sprite>();
}

Sprite* Sprite::create(const std::string& imagePath) {
    Sprite* sprite = create();
    if (sprite)
        sprite->initWithFile(imagePath);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (sprite)
        sprite->initWithSpriteFrameName(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (!frame)
        logWarning("sprite: no sprite frame given");
    sprite->initWithSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (!texture) {
        logWarning("sprite: no texture given");
        return sprite;
    }
    sprite->setSpriteFrame(SpriteFrame::create(std::move(texture)));
    return sprite;
}

Sprite* Sprite::createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect) {
    Sprite* sprite = create();
    if (!sprite)
        return nullptr;
    if (!texture) {
        logWarning("sprite: no texture given");
        return sprite;
    }
    // The rectangle's own size serves as the untrimmed size with a zero offset, so the part counts
    // as an untrimmed, unrotated picture: a 30 by 20 rectangle gives a content size of 30 by 20.
    sprite->setSpriteFrame(SpriteFrame::create(std::move(texture), rect, false, Vec2::ZERO, rect.size));
    return sprite;
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

RefPtr<SpriteFrame> Sprite::pictureNamed(const std::string& name) {
    TextureCache& textures = TextureCache::getInstance();
    // A texture already held under this name wins, ahead of the asset files and the frame cache.
    std::shared_ptr<Texture> texture = textures.getTextureForKey(name);
    if (!texture && Assets::shared().exists(name)) {
        // A file that exists but cannot be loaded ends the search: a frame of the same name is not
        // shown in its place.
        texture = textures.addImage(name);
        if (!texture)
            return nullptr; // the texture said why
    }
    if (texture)
        return RefPtr<SpriteFrame>(SpriteFrame::create(std::move(texture)));
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrame(name))
        return RefPtr<SpriteFrame>(frame);
    logError("sprite: image \"%s\" is neither a file nor a loaded frame", name.c_str());
    return nullptr;
}

bool Sprite::initWithFile(const std::string& imagePath) {
    RefPtr<SpriteFrame> frame = pictureNamed(imagePath);
    if (!frame)
        return false;
    setSpriteFrame(frame.get());
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame)
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame != nullptr;
}

// The frame and quadDirty_ must change together, or localQuad would go on returning the corners
// and texture coordinates of the previous frame.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    quadDirty_ = true;
    setContentSize(frame ? frame->getOriginalSize() : Size::ZERO);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        setSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& imagePath) {
    if (RefPtr<SpriteFrame> frame = pictureNamed(imagePath))
        setSpriteFrame(frame.get());
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    if (!texture) {
        logWarning("sprite: no texture given");
        return;
    }
    setSpriteFrame(SpriteFrame::create(std::move(texture)));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // With either side null there is no texture to compare, so the answer is true only when both
    // are null: an empty sprite asked about no frame.
    if (!frame || !frame_)
        return frame == frame_.get();
    return frame == frame_.get() ||
           (frame->getTexture() == frame_->getTexture() && frame->getRect() == frame_->getRect());
}

Texture* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

void Sprite::setShaderProgram(std::shared_ptr<ShaderProgram> program) {
    program_ = std::move(program);
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == isFlippedX())
        return;
    Node::setFlippedX(flipped);
    quadDirty_ = true;
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flippedY_)
        return;
    flippedY_ = flipped;
    quadDirty_ = true;
}

void Sprite::setDisplayFrame(SpriteFrameLike* frame) {
    if (!frame)
        return;
    auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame);
    if (!spriteFrame) {
        logWarning("sprite: an animation frame that is not a sprite frame was ignored");
        return;
    }
    setSpriteFrame(spriteFrame);
}

// Scales each channel by opacity / 255, rounded to the nearest whole number by the added 127. With
// a channel of 200 and opacity 128, (25600 + 127) / 255 gives 100. Opacity 255 returns the channel
// unchanged.
void Sprite::premultipliedColor(const Color3B& color, std::uint8_t opacity, Vertex& v) {
    unsigned o = opacity;
    v.r = static_cast<std::uint8_t>((color.r * o + 127) / 255);
    v.g = static_cast<std::uint8_t>((color.g * o + 127) / 255);
    v.b = static_cast<std::uint8_t>((color.b * o + 127) / 255);
    v.a = opacity;
}

const Quad& Sprite::localQuad() const {
    if (quadDirty_)
        updateLocalQuad();
    return local_;
}

void Sprite::updateLocalQuad() const {
    quadDirty_ = false;
    local_ = {};
    if (!frame_)
        return;
    Rect r = frame_->trimmedRectInOriginal();
    const Size& whole = frame_->getOriginalSize();
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    SpriteFrame::Corners c = frame_->texCoords();
    // mirroring reflects the trimmed rectangle inside the whole picture and swaps its sides
    if (isFlippedX()) {
        // For a picture 100 wide whose trimmed part spans 10 to 40, the mirrored part spans 60 to
        // 90. x0 stays the smaller side, so it is the swapped texture coordinates that turn the
        // image round.
        float nx0 = whole.width - x1, nx1 = whole.width - x0;
        x0 = nx0;
        x1 = nx1;
        std::swap(c.blU, c.brU), std::swap(c.blV, c.brV);
        std::swap(c.tlU, c.trU), std::swap(c.tlV, c.trV);
    }
    if (flippedY_) {
        float ny0 = whole.height - y1, ny1 = whole.height - y0;
        y0 = ny0;
        y1 = ny1;
        std::swap(c.blU, c.tlU), std::swap(c.blV, c.tlV);
        std::swap(c.brU, c.trU), std::swap(c.brV, c.trV);
    }
    local_.bl.x = x0, local_.bl.y = y0, local_.bl.u = c.blU, local_.bl.v = c.blV;
    local_.br.x = x1, local_.br.y = y0, local_.br.u = c.brU, local_.br.v = c.brV;
    local_.tl.x = x0, local_.tl.y = y1, local_.tl.u = c.tlU, local_.tl.v = c.tlV;
    local_.tr.x = x1, local_.tr.y = y1, local_.tr.u = c.trU, local_.tr.v = c.trV;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& m) {
    if (!frame_ || getDisplayedOpacity() == 0)
        return;
    const Quad& local = localQuad();
    Quad q = local;
    Vertex colour;
    premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), colour);
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        // Both coordinates are saved first because the new y also needs the old x, which the next
        // line overwrites.
        float x = v->x, y = v->y;
        v->x = m.a * x + m.c * y + m.tx;
        v->y = m.b * x + m.d * y + m.ty;
        v->r = colour.r, v->g = colour.g, v->b = colour.b, v->a = colour.a;
    }
    DrawState state;
    state.blend = blend_;
    state.program = program_.get();
    Texture* texture = frame_->getTexture();
    // The order of the tests matters: showsWholeTexture reads the texture without a null check.
    if (texture && texture->hasStrips() && showsWholeTexture()) {
        drawStrips(renderer, q, state);
        return;
    }
    renderer.drawQuad(texture, q, state);
}

// drawStrips places strips by their position in the full texture, so a rotated, trimmed or partial
// frame must take the single-quad path.
bool Sprite::showsWholeTexture() const {
    const Texture* texture = frame_->getTexture();
    const Rect& r = frame_->getRect();
    const Size& whole = frame_->getOriginalSize();
    return !frame_->isRotated() && r.origin.x == 0 && r.origin.y == 0 &&
           r.size.width == static_cast<float>(texture->pixelsWide()) &&
           r.size.height == static_cast<float>(texture->pixelsHigh()) && whole.width == r.size.width &&
           whole.height == r.size.height;
}

void Sprite::drawStrips(Renderer& renderer, const Quad& q, const DrawState& state) {
    Texture* texture = frame_->getTexture();
    const float w = static_cast<float>(texture->pixelsWide()), h = static_cast<float>(texture->pixelsHigh());
    // the whole quad maps texture coordinates to world points affinely: u along bl->br, v along bl->tl
    const float du = q.br.u - q.bl.u, dv = q.tl.v - q.bl.v;
    // A zero span would divide by zero in the mapping below, so the quad goes out whole.
    if (du == 0 || dv == 0) {
        renderer.drawQuad(texture, q, state);
        return;
    }
    // Finds the world point for a texture coordinate by its fraction along the two edges from bl.
    // A horizontal flip needs no special case: with bl.u = 1 and br.u = 0, du is -1 and u = 0.25
    // gives fu = 0.75. Starting from q.bl carries the tint over, as the four vertices share one
    // colour.
    auto at = [&](float u, float v) {
        const float fu = (u - q.bl.u) / du, fv = (v - q.bl.v) / dv;
        Vertex p = q.bl;
        p.x = q.bl.x + fu * (q.br.x - q.bl.x) + fv * (q.tl.x - q.bl.x);
        p.y = q.bl.y + fu * (q.br.y - q.bl.y) + fv * (q.tl.y - q.bl.y);
        p.u = u;
        p.v = v;
        return p;
    };
    // Kept per thread so the vectors reuse their memory from draw to draw; the contents last until
    // the next call on the same thread.
    thread_local std::vector<Quad> opaque, blended;
    opaque.clear();
    blended.clear();
    for (const Texture::Strip& s : texture->strips()) {
        const float u0 = static_cast<float>(s.x) / w, u1 = static_cast<float>(s.x + s.w) / w;
        const float v0 = static_cast<float>(s.y) / h, v1 = static_cast<float>(s.y + s.h) / h;
        Quad part;
        // Strip rows count downwards from the top of the texture, so the larger v belongs to the
        // bottom corners.
        part.bl = at(u0, v1);
        part.br = at(u1, v1);
        part.tl = at(u0, v0);
        part.tr = at(u1, v0);
        (s.opaque ? opaque : blended).push_back(part);
    }
    DrawState opaqueState = state;
    opaqueState.opaqueTexels = true;
    renderer.drawQuads(texture, opaque.data(), opaque.size(), opaqueState);
    renderer.drawQuads(texture, blended.data(), blended.size(), state);
}

} // namespace stage
