/*
 * Simulates particles as plain data. Each update() first emits from banked time through
 * addParticle(), then ages and moves the whole list, so a new particle takes its first step in the
 * update that made it. addParticle() rolls the random spreads once and turns start and end values
 * into rates per second, which leaves the per-step work mostly additions. The order of the random
 * draws is part of the result: adding, dropping or moving one changes every later particle for a
 * given seed.
 */
#include "stage/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

} // namespace

ParticleEmitter::ParticleEmitter(ParticleConfig config, std::uint64_t seed)
    : config_(std::move(config)), random_(seed) {
    // A negative count would turn into a huge size_t, hence the floor at zero.
    particles_.reserve(static_cast<std::size_t>(std::max(0, config_.maxParticles)));
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// The random sequence is not rewound, so a second run differs from the first unless reseed() is
// called too.
void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
    particles_.clear();
}

void ParticleEmitter::addParticle(float emitterX, float emitterY) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * symmetric());
    p.x = c.posVarX * symmetric();
    p.y = c.posVarY * symmetric();
    p.startX = emitterX;
    p.startY = emitterY;

    // A braced list evaluates left to right, so the draws come in the fixed order r, g, b, a.
    ParticleColor start{clamp01(c.startColor.r + c.startColorVar.r * symmetric()),
                        clamp01(c.startColor.g + c.startColorVar.g * symmetric()),
                        clamp01(c.startColor.b + c.startColorVar.b * symmetric()),
                        clamp01(c.startColor.a + c.startColorVar.a * symmetric())};
    ParticleColor end{clamp01(c.endColor.r + c.endColorVar.r * symmetric()),
                      clamp01(c.endColor.g + c.endColorVar.g * symmetric()),
                      clamp01(c.endColor.b + c.endColorVar.b * symmetric()),
                      clamp01(c.endColor.a + c.endColorVar.a * symmetric())};
    p.color = start;
    // A particle with no life never moves on; its deltas stay zero instead of dividing by zero.
    const float inv = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
    // Rates per second: red going from 0.2 to 1.0 over a life of 2 s gives 0.4.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    p.size = std::max(0.f, c.startSize + c.startSizeVar * symmetric());
    // Exactly -1 means no end size: deltaSize stays zero and no random number is drawn.
    if (c.endSize != -1) {
        const float endSize = std::max(0.f, c.endSize + c.endSizeVar * symmetric());
        p.deltaSize = (endSize - p.size) * inv;
    }
    const float startSpin = c.startSpin + c.startSpinVar * symmetric();
    const float endSpin = c.endSpin + c.endSpinVar * symmetric();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    const float a = (c.angle + c.angleVar * symmetric()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float s = c.speed + c.speedVar * symmetric();
        p.dirX = std::cos(a) * s;
        p.dirY = std::sin(a) * s;
        p.radialAccel = c.radialAccel + c.radialAccelVar * symmetric();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * symmetric();
        if (c.rotationIsDir) {
            // Files count degrees clockwise while atan2 counts the other way, hence the sign:
            // flying along +y gives -90. It is set at birth and does not follow later turns.
            p.rotation = -std::atan2(p.dirY, p.dirX) / kDegToRad;
        }
    } else {
        p.radius = c.startRadius + c.startRadiusVar * symmetric();
        const float endRadius = c.endRadius + c.endRadiusVar * symmetric();
        p.deltaRadius = (endRadius - p.radius) * inv;
        p.angle = a;
        // Holds radians per second, whatever the field's name says.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * symmetric()) * kDegToRad;
    }
    particles_.push_back(p);
    ++emitted_;
}

void ParticleEmitter::update(float dt, float emitterX, float emitterY) {
    // Written as a negated test so that NaN becomes zero as well.
    if (!(dt > 0)) {
        dt = 0;
    }
    const auto capacity = static_cast<std::size_t>(std::max(0, config_.maxParticles));
    if (active_ && config_.emissionRate > 0) {
        const float rate = 1.f / config_.emissionRate;
        // Time spent with a full list is not banked.
        if (particles_.size() < capacity) {
            emitCounter_ += dt;
        }
        // At 10 particles per second rate is 0.1 s, so a step of 0.25 s emits two and carries 0.05
        // s over.
        while (particles_.size() < capacity && emitCounter_ > rate) {
            addParticle(emitterX, emitterY);
            emitCounter_ -= rate;
        }
        // A long stall must not bank a burst for later.
        emitCounter_ = std::min(emitCounter_, rate * static_cast<float>(capacity + 1));
        elapsed_ += dt;
        if (config_.duration != -1 && config_.duration < elapsed_) {
            stop();
        }
    } else if (active_) {
        // With no emission rate the clock still runs, so a finite duration ends the system.
        elapsed_ += dt;
        if (config_.duration != -1 && config_.duration < elapsed_) {
            stop();
        }
    }

    const bool gravity = config_.mode == ParticleConfig::Mode::Gravity;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order among particles does not show, so the last one fills the gap.
            p = particles_.back();
            // The index stays put, so the particle moved into the gap still gets its step in this
            // pass.
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            float rx = 0;
            float ry = 0;
            const float len = std::sqrt(p.x * p.x + p.y * p.y);
            if (len > 0) {
                rx = p.x / len;
                ry = p.y / len;
            }
            // The tangent is the outward unit vector turned by 90 degrees; it must be taken before
            // rx and ry are scaled below.
            const float tx = -ry * p.tangentialAccel;
            const float ty = rx * p.tangentialAccel;
            rx *= p.radialAccel;
            ry *= p.radialAccel;
            p.dirX += (rx + tx + config_.gravityX) * dt;
            p.dirY += (ry + ty + config_.gravityY) * dt;
            // Uses the velocity just updated, so the path depends slightly on the step size.
            p.x += p.dirX * dt;
            p.y += p.dirY * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Angle 0 lies at (-radius, 0). This replaces the offset that posVarX and posVarY gave
            // at birth.
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

} // namespace stage
