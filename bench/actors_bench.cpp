// Costs of the actors on the paths a chapter hits every frame or every action: a hero action reads
// its animation table from disk and starts the animation (a handful a second), and every platform
// of a chapter takes its step each frame.
#include "game/actors/Hero.h"
#include "game/actors/Platformer.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void addFrame(const std::string& name, float w, float h) {
    stage::Image image;
    image.width = image.height = 2;
    // Four pixels of four bytes each, all 255: opaque white.
    image.rgba.assign(16, 255);
    auto* frame =
        stage::SpriteFrame::create(stage::Texture::createFromImage(image, name), stage::Rect(0, 0, 2, 2),
                                   false, stage::Vec2(0, 0), stage::Size(w, h));
    stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

// A table shaped like the hero's: both sets, every action type, eight frames each.
void writeHeroTable(const fs::path& dir) {
    fs::create_directories(dir / "levelsGame/levels");
    // The stream closes when the function returns, so the whole table is on disk before the hero
    // is created.
    std::ofstream out(dir / "levelsGame/levels/HEROdetail.xml");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    const int types[] = {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 15, 16, 17, 18,
                         19, 20, 21, 22, 23, 24, 25, 26, 30, 41, 43, 44, 53, 57};
    for (int set = 1; set <= 2; ++set)
        for (int type : types)
            out << "<dict><key>number</key><integer>" << set << "</integer><key>type</key><integer>" << type
                << "</integer><key>start</key><integer>1</integer><key>end</key><integer>9</integer>"
                << "<key>loops</key><integer>1</integer><key>name</key><string>hero" << set << "_" << type
                << "_%02d.png</string></dict>\n";
    out << "</array>\n</plist>\n";
    // Supplies a frame for each name the rows can form. The rows say start 1 and end 9 with the
    // end left out, so set 2, type 4 needs hero2_4_01.png to hero2_4_08.png; 2 sets of 28 types
    // make 448 frames.
    for (int set = 1; set <= 2; ++set)
        for (int type : types)
            for (int k = 1; k < 9; ++k) {
                char name[48];
                std::snprintf(name, sizeof name, "hero%d_%d_%02d.png", set, type, k);
                addFrame(name, 120, 160);
            }
}

void BM_HeroAction(benchmark::State& state) {
    stage::Director::resetForTests();
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    // The process id keeps two runs at the same time from writing to, or deleting, each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("brindlewick-bench-hero-" + std::to_string(::getpid()));
    writeHeroTable(dir);
    addFrame("stand01.png", 120, 160);
    addFrame("shadow01.png", 60, 20);
    // Drops the roots and cached state of earlier users first, so that the table comes from the
    // scratch folder.
    stage::Assets::shared().clear();
    stage::Assets::shared().addOverrideRoot(dir.string());
    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance()->runWithScene(scene);
    Hero* hero = Hero::create();
    hero->initHero(HeroPlain);
    scene->addChild(hero);
    // The hero is reused, so only the action change is timed, not its creation.
    for (auto _ : state) {
        hero->setBlink();
        benchmark::DoNotOptimize(hero->getLastAction());
    }
    // The scene goes before the frames its actors were built with.
    stage::Director::resetForTests();
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    fs::remove_all(dir);
}
BENCHMARK(BM_HeroAction);

// One frame of `range(0)` platforms of the moving kinds.
void BM_PlatformStep(benchmark::State& state) {
    stage::Director::resetForTests();
    addFrame("blank.png", 10, 10);
    addFrame("plat.png", 200, 40);
    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance()->runWithScene(scene);
    std::vector<Platformer*> platforms;
    for (int i = 0; i < state.range(0); ++i) {
        // Cycles through kinds 1 to 6, so platform 7 gets kind 2 and the load is a mix rather than
        // one kind's cost.
        auto kind = static_cast<EventPlat>(1 + i % 6);
        Platformer* p = Platformer::createWithSpeed(120, "plat.png", stage::Vec2(426, 100.0f * i), DirRight,
                                                    kind, JumpNone, 1, 0.3f);
        scene->addChild(p);
        platforms.push_back(p);
    }
    // Calls update directly, leaving the scheduler and drawing out of the time. Positions carry
    // over, so the platforms keep travelling from one iteration to the next.
    for (auto _ : state) {
        for (Platformer* p : platforms)
            p->update(1.0f / 60);
        benchmark::DoNotOptimize(platforms.back()->getPosition());
    }
    stage::Director::resetForTests();
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
}
BENCHMARK(BM_PlatformStep)->Arg(20)->Arg(60);

} // namespace

BENCHMARK_MAIN();
