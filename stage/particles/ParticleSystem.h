#pragma once

#include "stage/particles/ParticleConfig.h"
#include "stage/particles/ParticleEmitter.h"
#include "stage/render/BlendFunc.h"
#include "stage/scene/Node.h"

#include <memory>
#include <string>

namespace stage {

class Texture;

/// A particle effect in the scene: an emitter (see `ParticleEmitter`) that runs every frame while
/// the node is in the running scene. `ParticleSystemQuad` is the one that draws.
///
/// Where new particles start, and what they follow afterwards, is the position type:
///   - Free (the default): particles stay where they were born in the world; moving the system
///     leaves a trail.
///   - Relative: particles are born where the system is in its parent and move with the parent,
///     but not with the system.
///   - Grouped: particles move with the system.
///
/// A system whose file is missing or unreadable logs one line naming the file and is empty and
/// harmless: it never emits and finishes at once. With auto-remove on, a finished system (stopped
/// and no particle left) takes itself off its parent.
class ParticleSystem : public Node {
  public:
    enum class PositionType { Free, Relative, Grouped };

    /// A system from a particle file (asset path). Never null for a missing file (see above).
    static ParticleSystem* create(const std::string& plistFile);
    /// A system from a config made in code; a null texture draws the built-in soft dot.
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            std::shared_ptr<Texture> texture = {});

    using Node::init;
    /// Second phase of `create`.
    bool init(const std::string& plistFile);
    /// Second phase of `createWithConfig`.
    bool init(const ParticleConfig& config, std::shared_ptr<Texture> texture);

    /// Stops emitting; live particles finish their lives.
    void stopSystem() { emitter_.stop(); }
    /// Clears every particle and starts emitting from time zero again.
    void resetSystem() { emitter_.reset(); }
    /// Emitting (duration not over, not stopped).
    bool isActive() const { return emitter_.isActive(); }
    /// Stopped with no particle left.
    bool isFinished() const { return emitter_.isFinished(); }
    int getParticleCount() const { return static_cast<int>(emitter_.particleCount()); }

    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    /// Gravity mode: initial speed of new particles (the file's "speed") and its variance.
    void setSpeed(float speed) { emitter_.config().speed = speed; }
    float getSpeed() const { return emitter_.config().speed; }
    void setSpeedVar(float variance) { emitter_.config().speedVar = variance; }
    float getSpeedVar() const { return emitter_.config().speedVar; }
    void setGravity(const Vec2& g);
    Vec2 getGravity() const { return {emitter_.config().gravityX, emitter_.config().gravityY}; }
    void setDuration(float seconds) { emitter_.config().duration = seconds < 0 ? -1 : seconds; }
    float getDuration() const { return emitter_.config().duration; }
    void setEmissionRate(float perSecond) { emitter_.config().emissionRate = perSecond > 0 ? perSecond : 0; }
    float getEmissionRate() const { return emitter_.config().emissionRate; }
    void setLife(float seconds) { emitter_.config().life = seconds > 0 ? seconds : 0; }
    float getLife() const { return emitter_.config().life; }
    /// Most particles alive at once.
    void setTotalParticles(int count) { emitter_.config().maxParticles = count > 0 ? count : 0; }
    int getTotalParticles() const { return emitter_.config().maxParticles; }
    void setStartColor(const ParticleColor& c) { emitter_.config().startColor = c; }
    void setEndColor(const ParticleColor& c) { emitter_.config().endColor = c; }
    void setBlendFunc(const BlendFunc& blend) { emitter_.config().blend = blend; }
    const BlendFunc& getBlendFunc() const { return emitter_.config().blend; }

    /// The picture each particle shows (shared; never null after init).
    void setTexture(std::shared_ptr<Texture> texture);
    Texture* getTexture() const { return texture_.get(); }
    /// The file the system came from (empty for a config made in code).
    const std::string& getFile() const { return file_; }

    ParticleEmitter& getEmitter() { return emitter_; }
    const ParticleEmitter& getEmitter() const { return emitter_; }

    void onEnter() override;
    void onExit() override;
    /// One step: emits, moves the particles, removes the finished system when asked to.
    void update(float dt) override;

    /// The world position of particle `p` as this system shows it.
    Vec2 particleWorldPosition(const Particle& p, const AffineTransform& nodeToWorld) const;

  private:
    Vec2 emitterPosition() const;

    ParticleEmitter emitter_;
    std::shared_ptr<Texture> texture_;
    std::string file_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
};

} // namespace stage
