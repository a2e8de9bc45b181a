/*
 * Turns the live particles into one batch of textured squares per draw. The simulation is only
 * read here; placement comes from particleWorldPosition(), so the corners are already in world
 * space. Colours leave premultiplied by particle alpha and node opacity.
 */
#include "stage/particles/ParticleSystemQuad.h"

#include "stage/render/Renderer.h"
#include "stage/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace stage {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createWithInit<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config,
                                                         std::shared_ptr<Texture> texture) {
    return createWithInit<ParticleSystemQuad>(config, std::move(texture));
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const auto& particles = getEmitter().particles();
    if (particles.empty()) {
        return;
    }
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B& tint = getDisplayedColor();
    // Sizes follow the system's scale in the world (the length of a transformed unit vector).
    const float scale = std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    auto to8 = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    // Clearing keeps the capacity, so later frames rarely allocate.
    quads_.clear();
    quads_.reserve(particles.size());
    for (const Particle& p : particles) {
        const float a = std::clamp(p.color.a, 0.f, 1.f) * opacity;
        if (a <= 0 || p.size <= 0) {
            continue;
        }
        Vertex v;
        // Full red with a white tint and a = 0.5 becomes 128, not 255.
        v.r = to8(p.color.r * tint.r / 255.f * a);
        v.g = to8(p.color.g * tint.g / 255.f * a);
        v.b = to8(p.color.b * tint.b / 255.f * a);
        v.a = to8(a);
        const Vec2 centre = particleWorldPosition(p, nodeToWorld);
        // The scale is the root of the transform's area factor: stretching by 2 and 8 gives 4, so
        // size 10 has half side 20. The square stays a square under uneven scaling.
        const float half = p.size * scale / 2;
        // Spin is clockwise in the files.
        const float r = -p.rotation * 3.14159265f / 180.f;
        // The half side is folded in here, so corner() takes plain -1 and 1.
        const float cr = std::cos(r) * half;
        const float sr = std::sin(r) * half;
        auto corner = [&](float sx, float sy, float u, float vv) {
            Vertex out = v;
            out.x = centre.x + sx * cr - sy * sr;
            out.y = centre.y + sx * sr + sy * cr;
            out.u = u;
            out.v = vv;
            return out;
        };
        // Texture v is 1 at the low y edge and 0 at the high one.
        quads_.push_back(
            {corner(-1, -1, 0, 1), corner(1, -1, 1, 1), corner(-1, 1, 0, 0), corner(1, 1, 1, 0)});
    }
    if (quads_.empty()) {
        return;
    }
    DrawState state;
    state.blend = getBlendFunc();
    renderer.drawQuads(getTexture(), quads_.data(), quads_.size(), state);
}

} // namespace stage
