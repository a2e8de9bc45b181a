/*
 * Runs particle systems as scene nodes, through the director's main loop, from plist files written
 * to a temporary folder. The fixture makes that folder an override root of the shared assets,
 * starts an empty scene and puts the shared state back afterwards. Tests create a system, add it
 * to the scene, run frames and look at the particle count, the parent link, world positions or the
 * batches recorded by a NullRenderer. Missing files and pictures are checked through captured log
 * lines.
 */
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/NullRenderer.h"
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"
#include "stage/util/Random.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace stage {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.f / 60.f;

// Builds a gravity emitter file without an emission rate, so the rate follows from maxParticles /
// life: 60 over 1 s gives 60 per second. A duration of -1 means endless. `extra` is raw plist text
// placed before the closing tags.
std::string emitterFile(double duration, double life, int maxParticles, const std::string& extra = {}) {
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>";
    auto real = [&](const char* key, double v) {
        s += std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
    };
    real("maxParticles", maxParticles);
    real("emitterType", 0);
    real("duration", duration);
    real("particleLifespan", life);
    real("angle", 90);
    real("angleVariance", 30);
    real("speed", 100);
    real("speedVariance", 20);
    real("gravityx", 0);
    real("gravityy", 0);
    real("startParticleSize", 20);
    for (const char* k : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                          "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
        real(k, 1);
    }
    return s + extra + "</dict></plist>";
}

class ParticleSystemTest : public testing::Test {
  protected:
    // Order matters: the shared assets are copied before the override root is added, so TearDown
    // can restore them, and the folder must exist before put() writes, as ofstream creates no
    // directories. The process id in the name keeps test processes running side by side out of
    // each other's files.
    void SetUp() override {
        Director::resetForTests();
        TextureCache::getInstance().removeAllTextures();
        saved_ = Assets::shared();
        dir_ = fs::temp_directory_path() / ("brindlewick-particles-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "particles");
        put("particles/endless.plist", emitterFile(-1, 1, 60));
        put("particles/puff.plist", emitterFile(0.1, 0.3, 50));
        put("particles/withpicture.plist",
            emitterFile(-1, 1, 10, "<key>textureFileName</key><string>dot.png</string>"));
        put("particles/nopicture.plist",
            emitterFile(-1, 1, 10, "<key>textureFileName</key><string>gone.png</string>"));
        // Opaque white with unequal sides, so a test can recognise it by its width of 8.
        Image dot;
        dot.width = 8;
        dot.height = 4;
        dot.rgba.assign(8 * 4 * 4, 255);
        ASSERT_TRUE(dot.savePng((dir_ / "particles/dot.png").string()));
        Assets::shared().addOverrideRoot(dir_.string());
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // Also runs when an ASSERT in SetUp has failed. The director goes first, so the running scene
    // is let go before the textures are cleared and the files deleted.
    void TearDown() override {
        Director::resetForTests();
        Assets::shared() = saved_;
        TextureCache::getInstance().removeAllTextures();
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    void put(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
    // Advances whole frames of the director and not of a single system, so a node outside the
    // running scene gets no time.
    void run(float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            Director::getInstance()->mainLoop(kStep);
        }
    }

    Assets saved_;
    fs::path dir_;
    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, EmitsWhileOnTheStageAtTheFileRate) {
    // Held here: the frames below end before the system joins the scene.
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/endless.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 60);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 60.f);
    run(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0) << "not running yet";
    scene_->addChild(system);
    run(0.5f);
    // Time starts counting when the system joins the scene: 0.5 s at 60 per second is 30, give or
    // take one frame's birth.
    EXPECT_NEAR(system->getParticleCount(), 30, 1);
    run(5.f);
    EXPECT_TRUE(system->isActive());
    EXPECT_LE(system->getParticleCount(), 60);
    EXPECT_GE(system->getParticleCount(), 55);

    system->stopSystem();
    // Longer than the 1 s life, so the last particles born before the stop are gone too.
    run(1.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_NE(system->getParent(), nullptr) << "not removed unless asked";
    system->resetSystem();
    run(0.2f);
    EXPECT_GT(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/puff.plist");
    system->setAutoRemoveOnFinish(true);
    scene_->addChild(system);
    // The puff emits for 0.1 s and its particles live 0.3 s. At 0.2 s emission is over but
    // particles remain, so the system must stay; by 0.6 s the last has died and it is taken off.
    // The RefPtr keeps the object valid after that.
    run(0.2f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    run(0.4f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto positions = [&](std::uint64_t seed) {
        // Seeded before the system is created, so random draws made during creation are covered as
        // well as those made while emitting.
        Random::seed(seed);
        ParticleSystemQuad* system = ParticleSystemQuad::create("particles/endless.plist");
        scene_->addChild(system);
        run(0.5f);
        std::vector<float> xs;
        for (const Particle& p : system->getEmitter().particles()) {
            xs.push_back(p.x);
            xs.push_back(p.y);
        }
        // Positions are copied out first, x and y in turn, and the scene is left empty for the
        // next seed.
        system->removeFromParent();
        return xs;
    };
    const auto a = positions(11);
    const auto b = positions(11);
    const auto c = positions(12);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        bool followsSystem;
    };
    for (const Case& c :
         {Case{ParticleSystem::PositionType::Free, false}, Case{ParticleSystem::PositionType::Grouped, true},
          Case{ParticleSystem::PositionType::Relative, false}}) {
        // One long-lived particle with no speed set, born in the first frame, so a change in its
        // world position can come only from moving the system.
        ParticleConfig config;
        config.maxParticles = 1;
        config.emissionRate = 1000;
        config.life = 10;
        config.startSize = 10;
        config.startColor = config.endColor = {1, 1, 1, 1};
        ParticleSystemQuad* system = ParticleSystemQuad::createWithConfig(config);
        system->setPositionType(c.type);
        system->setPosition(100, 100);
        scene_->addChild(system);
        run(kStep);
        ASSERT_EQ(system->getParticleCount(), 1);
        // A copy, taken so that both positions are worked out from the same particle state. No
        // frame runs between the two calls.
        const Particle p = system->getEmitter().particles()[0];
        const Vec2 before = system->particleWorldPosition(p, system->getNodeToWorldTransform());
        EXPECT_NEAR(before.x, 100, 0.01);
        // Only the system moves, from 100 to 400; its parent stays put. That is why Relative gives
        // 100 here, the same as Free, while Grouped gives 400.
        system->setPosition(400, 100);
        const Vec2 after = system->particleWorldPosition(p, system->getNodeToWorldTransform());
        EXPECT_NEAR(after.x, c.followsSystem ? 400 : 100, 0.01) << static_cast<int>(c.type);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, DrawsOneBatchOfQuadsWithTheFileBlend) {
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/withpicture.plist");
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->pixelsWide(), 8) << "the picture beside the file";
    scene_->addChild(system);
    run(0.5f);
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 852, 1136);
    scene_->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    ASSERT_EQ(renderer.batches().size(), 1u);
    // Four corners per particle: 10 per second for 0.5 s is about 5 particles, so about 20
    // vertices in the one batch.
    EXPECT_EQ(renderer.batches()[0].vertices.size(),
              static_cast<std::size_t>(system->getParticleCount()) * 4);
    EXPECT_EQ(renderer.batches()[0].texture, system->getTexture());
    // The file names no blend factors, so the default applies.
    EXPECT_EQ(renderer.batches()[0].state.blend, BlendFunc::alphaPremultiplied());
}

TEST_F(ParticleSystemTest, MissingFileOrPictureIsLoggedAndHarmless) {
    {
        // The inner scope ends this capture before the second one opens, so the log lines of the
        // two cases stay apart.
        LogCapture capture;
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/none.plist");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(capture.count("particles/none.plist"), 1);
        // A system without a file counts as finished from the start, which lets auto-remove take
        // it off once frames run.
        EXPECT_TRUE(system->isFinished());
        system->setAutoRemoveOnFinish(true);
        scene_->addChild(system);
        run(0.5f);
        EXPECT_EQ(system->getParticleCount(), 0);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
    }
    LogCapture capture;
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/nopicture.plist");
    EXPECT_EQ(capture.count("gone.png"), 1);
    ASSERT_NE(system->getTexture(), nullptr) << "a missing picture draws the soft dot";
    scene_->addChild(system);
    run(0.5f);
    EXPECT_GT(system->getParticleCount(), 0);
}

} // namespace
} // namespace stage
