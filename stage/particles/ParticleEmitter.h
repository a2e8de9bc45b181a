#pragma once

#include "stage/particles/ParticleConfig.h"
#include "stage/util/Random.h"

#include <cstdint>
#include <vector>

namespace stage {

/// One live particle. Its place is `start` (where the emitter stood when it was born, in the frame
/// the owning system chose) plus the offset (x, y) it has travelled since.
struct Particle {
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    ParticleColor color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0; // degrees, clockwise as in the files
    float timeToLive = 0;
    // Gravity mode.
    float dirX = 0, dirY = 0;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0; // radians
    float radius = 0, deltaRadius = 0;
};

/// The simulation of an emitter, without any drawing: emits at the configured rate while active,
/// moves, colours, sizes and spins its particles, and retires them when their life is over.
/// Deterministic: the same config, seed and steps give the same particles. Owns its particles.
class ParticleEmitter {
  public:
    explicit ParticleEmitter(ParticleConfig config = {}, std::uint64_t seed = Random::kDefaultSeed);

    /// Advances by `dt` seconds; new particles start at (emitterX, emitterY). A negative `dt` is
    /// treated as zero.
    void update(float dt, float emitterX, float emitterY);

    /// Stops emitting; live particles finish their lives.
    void stop();
    /// Removes every particle and starts emitting again from time zero.
    void reset();
    /// Restarts the random sequence (tests and replays).
    void reseed(std::uint64_t seed) { random_.reseed(seed); }

    bool isActive() const { return active_; }
    /// Stopped and no particle left: nothing more will ever show unless reset.
    bool isFinished() const { return !active_ && particles_.empty(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds of emission so far.
    float elapsed() const { return elapsed_; }
    /// Particles emitted since the last reset.
    std::uint64_t emittedCount() const { return emitted_; }

    const ParticleConfig& config() const { return config_; }
    /// Changes take effect for particles born afterwards (the emission rate at once).
    ParticleConfig& config() { return config_; }

  private:
    void addParticle(float emitterX, float emitterY);
    float symmetric() { return static_cast<float>(random_.randomReal(-1.0, 1.0)); }

    ParticleConfig config_;
    Random random_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::uint64_t emitted_ = 0;
};

} // namespace stage
