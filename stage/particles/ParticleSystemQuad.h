#pragma once

#include "stage/particles/ParticleSystem.h"
#include "stage/render/Vertex.h"

#include <vector>

namespace stage {

/// A particle system drawn as one textured square per particle (size, spin and colour from the
/// simulation), all in one batch with the system's blend function.
class ParticleSystemQuad : public ParticleSystem {
  public:
    /// See `ParticleSystem::create`: never null for a missing file; the system is then empty.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config,
                                                std::shared_ptr<Texture> texture = {});

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    std::vector<Quad> quads_;
};

} // namespace stage
