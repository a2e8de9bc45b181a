/*
 * Puts an emitter into the scene graph. Both creation paths end in the config form of init(),
 * which seeds the emitter and settles the texture; the file form first loads the property list and
 * looks for a picture. While the node is entered, update() steps the emitter from the position
 * emitterPosition() gives. That function and particleWorldPosition() are a pair: the first picks
 * the frame in which a birth position is stored, the second reads it back, so a position type must
 * be handled alike in both.
 */
#include "stage/particles/ParticleSystem.h"

#include "stage/data/Assets.h"
#include "stage/data/PropertyList.h"
#include "stage/particles/EmbeddedImage.h"
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

// A soft white dot for systems whose picture is missing, so they still show as particles.
std::shared_ptr<Texture> defaultDot() {
    // The cache holds the dot under this key, so systems share one texture for as long as it stays
    // cached.
    static const std::string key = "<particle-dot>";
    TextureCache& cache = TextureCache::getInstance();
    if (auto texture = cache.getTextureForKey(key)) {
        return texture;
    }
    constexpr int size = 32;
    Image image;
    image.width = size;
    image.height = size;
    image.premultiplied = true;
    image.rgba.resize(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to -1..1: column 0 gives -0.96875 and column 31 gives 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            // Without the cap at 1 the squared falloff below would rise again in the corners.
            const float d = std::min(1.f, std::sqrt(dx * dx + dy * dy));
            // Fades with the square of the distance: halfway out, 255 * 0.25 rounds to 64.
            const auto a = static_cast<std::uint8_t>(std::lround(255.f * (1 - d) * (1 - d)));
            std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // White in premultiplied form has all four channels equal to alpha.
            px[0] = px[1] = px[2] = px[3] = a;
        }
    }
    auto texture = Texture::createFromImage(std::move(image), key);
    cache.addTexture(key, texture);
    return texture;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The slash is kept, so "fx/a.plist" gives "fx/"; a bare name gives an empty string, and the
    // result can be put straight before a file name.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture a file names: beside the file first, then from the asset root, then the picture the
// file carries. Null when there is none.
std::shared_ptr<Texture> textureFor(const ParticleConfig& config, const std::string& file) {
    const Assets& assets = Assets::shared();
    TextureCache& cache = TextureCache::getInstance();
    if (!config.textureFileName.empty()) {
        const std::string beside = folderOf(file) + config.textureFileName;
        for (const std::string& path : {beside, config.textureFileName}) {
            if (assets.exists(path)) {
                // A picture that exists but does not load lets the search go on.
                if (auto texture = cache.addImage(path)) {
                    return texture;
                }
            }
        }
    }
    if (!config.textureImageData.empty()) {
        const std::string key = config.textureFileName.empty() ? file + "#texture" : config.textureFileName;
        // Asked before decoding, so a further system from the same file skips the unpacking while
        // the texture is cached.
        if (auto texture = cache.getTextureForKey(key)) {
            return texture;
        }
        Image image = EmbeddedImage::decode(config.textureImageData, file);
        if (!image.empty()) {
            auto texture = Texture::createFromImage(std::move(image), key);
            cache.addTexture(key, texture);
            return texture;
        }
        return nullptr;
    }
    if (!config.textureFileName.empty()) {
        logError("%s: key \"textureFileName\": no image \"%s\" and no textureImageData", file.c_str(),
            config.textureFileName.c_str());
    }
    // Null is a valid answer: setTexture() puts the dot in its place.
    return nullptr;
}

} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWithInit<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                 std::shared_ptr<Texture> texture) {
    return createWithInit<ParticleSystem>(config, std::move(texture));
}

bool ParticleSystem::init(const ParticleConfig& config, std::shared_ptr<Texture> texture) {
    if (!Node::init()) {
        return false;
    }
    // Each system draws its own stream from the shared generator, so a run's seed fixes them all.
    emitter_ = ParticleEmitter(config, Random::shared().next());
    setTexture(std::move(texture));
    return true;
}

bool ParticleSystem::init(const std::string& plistFile) {
    file_ = plistFile;
    const PropertyList list = PropertyList::load(plistFile);
    ParticleConfig config;
    std::shared_ptr<Texture> texture;
    if (list.ok()) {
        config = ParticleConfig::fromPlist(list.dict());
        texture = textureFor(config, plistFile);
    }
    if (!init(config, std::move(texture))) {
        return false;
    }
    // Must follow init(), which replaces the emitter. The default config emits nothing but has
    // duration -1, so without the stop the system would stay active and auto-remove would not
    // fire.
    if (!list.ok()) {
        // Already reported by the reader; an empty system that is over before it starts.
        emitter_.stop();
    }
    return true;
}

// The emitter reads gravity at each step, so particles already flying feel the change too.
void ParticleSystem::setGravity(const Vec2& g) {
    emitter_.config().gravityX = g.x;
    emitter_.config().gravityY = g.y;
}

void ParticleSystem::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = texture ? std::move(texture) : defaultDot();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// For Grouped the stored start is zero and is not read back when placing particles.
Vec2 ParticleSystem::emitterPosition() const {
    switch (positionType_) {
    case PositionType::Free:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::Relative:
        return getPosition();
    case PositionType::Grouped:
        break;
    }
    return Vec2::ZERO;
}

Vec2 ParticleSystem::particleWorldPosition(const Particle& p, const AffineTransform& nodeToWorld) const {
    switch (positionType_) {
    case PositionType::Free:
        // Already in world axes, so the node's rotation and scale do not bend the path.
        return {p.startX + p.x, p.startY + p.y};
    case PositionType::Relative:
        // Taking off the present position cancels the system's own movement: born at x = 10 with
        // the node now at 30, the local x is -20, which lands on the old spot if the node is
        // neither turned nor scaled.
        return nodeToWorld.apply(Vec2(p.startX + p.x, p.startY + p.y) - getPosition());
    case PositionType::Grouped:
        break;
    }
    return nodeToWorld.apply(Vec2(p.x, p.y));
}

void ParticleSystem::update(float dt) {
    const Vec2 at = emitterPosition();
    emitter_.update(dt, at.x, at.y);
    if (autoRemove_ && emitter_.isFinished() && getParent() != nullptr) {
        // Kept as the last act, so no member is touched once the node has left its parent.
        removeFromParent();
    }
}

} // namespace stage
