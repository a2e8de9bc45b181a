/*
 * Drives a particle emitter directly, with no scene or renderer, by feeding it time steps and an
 * emitter position and then reading its particles and counters. Most tests start from the basic()
 * config, change a few fields and advance with run() in steps of 1/60 s. They cover emission rate
 * and capacity, repeatable seeds, the life cycle from active to finished, the motion of both
 * modes, and odd configs or steps. Expected values come from closed formulas, so the tolerances
 * leave room for stepwise integration.
 */
#include "stage/particles/ParticleEmitter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace stage {
namespace {

constexpr float kStep = 1.f / 60.f;

// 50 births per second times 2 s of life is 100, exactly the capacity, so the emitter runs at its
// limit without being starved by it.
ParticleConfig basic() {
    ParticleConfig c;
    c.maxParticles = 100;
    c.life = 2;
    c.emissionRate = 50;
    c.startSize = 16;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 0, 0, 0};
    return c;
}

void run(ParticleEmitter& e, float seconds, float x = 0, float y = 0) {
    // Rounds because the float quotient can land just below a whole number, and a plain cast would
    // then lose a step. 0.5 s gives 30 steps.
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
        e.update(kStep, x, y);
    }
}

TEST(ParticleEmitterTest, EmitsAtItsRateUpToItsCapacity) {
    struct Case {
        float seconds;
        std::size_t low, high;
    };
    // 50 per second, each living 2 s, at most 100 alive.
    const Case cases[] = {{0.5f, 24, 25}, {1.f, 49, 50}, {1.9f, 94, 95}, {5.f, 96, 100}, {20.f, 96, 100}};
    for (const Case& c : cases) {
        ParticleEmitter e(basic());
        run(e, c.seconds);
        EXPECT_GE(e.particleCount(), c.low) << c.seconds;
        EXPECT_LE(e.particleCount(), c.high) << c.seconds;
        EXPECT_TRUE(e.isActive());
    }
    // With room to spare the count only depends on the time, not on how it is cut into steps.
    ParticleEmitter fine(basic());
    ParticleEmitter coarse(basic());
    run(fine, 1.f);
    for (int i = 0; i < 10; ++i) {
        coarse.update(0.1f, 0, 0);
    }
    EXPECT_NEAR(static_cast<double>(fine.emittedCount()), static_cast<double>(coarse.emittedCount()), 1.0);
}

TEST(ParticleEmitterTest, SameSeedSameParticlesOtherSeedOthers) {
    ParticleConfig c = basic();
    // The variances are what make seeds visible: with none, particles would start alike whatever
    // the seed.
    c.speed = 120;
    c.speedVar = 60;
    c.angleVar = 180;
    c.lifeVar = 0.5f;
    ParticleEmitter a(c, 7);
    ParticleEmitter b(c, 7);
    ParticleEmitter other(c, 8);
    run(a, 1.5f);
    run(b, 1.5f);
    run(other, 1.5f);
    // Fatal on a mismatch, because the loop below indexes b with a's count.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    bool differs = false;
    for (std::size_t i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].x, b.particles()[i].x);
        EXPECT_EQ(a.particles()[i].y, b.particles()[i].y);
        if (i < other.particleCount() && other.particles()[i].x != a.particles()[i].x) {
            differs = true;
        }
    }
    EXPECT_TRUE(differs);

    // Both emitters restart from seed 3, so their earlier draws must leave no trace in the new
    // run.
    a.reseed(3);
    a.reset();
    b.reseed(3);
    b.reset();
    run(a, 0.5f);
    run(b, 0.5f);
    EXPECT_EQ(a.particles().back().x, b.particles().back().x);
}

TEST(ParticleEmitterTest, DurationStopAndReset) {
    ParticleConfig c = basic();
    c.duration = 0.5f;
    ParticleEmitter e(c);
    run(e, 0.6f);
    EXPECT_FALSE(e.isActive());
    // 0.5 s at 50 per second is about 25 births, with one either way for rounding.
    const auto emitted = e.emittedCount();
    EXPECT_GE(emitted, 24u);
    EXPECT_LE(emitted, 26u);
    run(e, 1.f);
    EXPECT_EQ(e.emittedCount(), emitted);
    EXPECT_FALSE(e.isFinished()); // still alive: 2 s of life
    // The total is now 3.1 s. The last particles were born at about 0.5 s and died at about 2.5 s.
    run(e, 1.5f);
    EXPECT_TRUE(e.isFinished());
    EXPECT_EQ(e.particleCount(), 0u);

    e.reset();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.particleCount(), 0u);
    run(e, 0.2f);
    EXPECT_GT(e.particleCount(), 0u);

    ParticleEmitter endless(basic());
    run(endless, 30.f);
    EXPECT_TRUE(endless.isActive());
    endless.stop();
    // After stop() an update may let particles die but must not add one, so the alive count can
    // fall while the emitted count stands still.
    const auto alive = endless.particleCount();
    const auto born = endless.emittedCount();
    endless.update(kStep, 0, 0);
    EXPECT_LE(endless.particleCount(), alive);
    EXPECT_EQ(endless.emittedCount(), born);
    run(endless, 2.1f);
    EXPECT_TRUE(endless.isFinished());
}

TEST(ParticleEmitterTest, GravityModeMovesColoursAndSizesParticles) {
    ParticleConfig c = basic();
    c.maxParticles = 1;
    // 1000 per second asks for about 16 births in the first step, so the one slot is filled at
    // once.
    c.emissionRate = 1000;
    c.life = 1.5f;
    c.angle = 90;
    c.speed = 100;
    c.gravityY = -100;
    c.endSize = 0;
    ParticleEmitter e(c);
    e.update(kStep, 300, 400);
    ASSERT_EQ(e.particleCount(), 1u);
    EXPECT_EQ(e.particles()[0].startX, 300);
    EXPECT_EQ(e.particles()[0].startY, 400);
    // 59 more steps complete the first second. run() passes position 0, 0, so the emitter moves
    // away from 300, 400 while the particle keeps its start; x and y are offsets from that start.
    run(e, 1.f - kStep);
    const Particle& p = e.particles()[0];
    // Up at 100/s against a pull of 100/s²: about 50 units up after 1 s, none sideways.
    EXPECT_NEAR(p.y, 50, 2);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.color.a, 1.f / 3.f, 0.02); // 1 → 0 over 1.5 s
    EXPECT_NEAR(p.color.g, 1.f / 3.f, 0.02);
    EXPECT_NEAR(p.size, 16.f / 3.f, 0.3);
    EXPECT_EQ(p.startX, 300); // born where the emitter was
}

TEST(ParticleEmitterTest, RadiusModeCirclesInward) {
    ParticleConfig c = basic();
    c.mode = ParticleConfig::Mode::Radius;
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.life = 2;
    c.startRadius = 100;
    c.endRadius = 0;
    c.rotatePerSecond = 90;
    ParticleEmitter e(c);
    run(e, 1.f);
    ASSERT_EQ(e.particleCount(), 1u);
    const Particle& p = e.particles()[0];
    // Halfway through its 2 s life the radius has gone from 100 to 50. The 90 degrees turned by
    // then are stored in radians, about 1.571.
    EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1.5);
    EXPECT_NEAR(p.angle, 3.14159f / 2, 0.05);
}

TEST(ParticleEmitterTest, DegenerateConfigsStayHarmless) {
    ParticleConfig zeroLife = basic();
    zeroLife.life = 0;
    ParticleEmitter e(zeroLife);
    run(e, 1.f);
    e.update(-1.f, 0, 0);
    // NaN compares false with everything, so a test for a negative step alone would let it
    // through, and one addition would spread it into the positions.
    e.update(std::nanf(""), 0, 0);
    for (const Particle& p : e.particles()) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.color.a));
    }
    ParticleConfig none;
    ParticleEmitter empty(none);
    run(empty, 1.f);
    EXPECT_EQ(empty.particleCount(), 0u);
    // A huge step emits no more than there is room for.
    ParticleEmitter burst(basic());
    // 1000 s at 50 per second would be 50000 births.
    burst.update(1000.f, 0, 0);
    EXPECT_EQ(burst.particleCount(), 0u); // all born and already dead after 1000 s
    burst.update(kStep, 0, 0);
    EXPECT_LE(burst.particleCount(), 100u);
}

} // namespace
} // namespace stage
