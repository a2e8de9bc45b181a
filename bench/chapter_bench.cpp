// Costs of the chapter scene: building a chapter of N platforms from its files, and one frame of
// play with every platform moving while a falling hero is tested against every landing rectangle
// (the worst case of the landing scan: it hits none and so never stops early).
#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/util/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void addFrame(const std::string& name, float w, float h) {
    stage::Image image;
    image.width = image.height = 2;
    // 2 x 2 pixels at 4 bytes each make 16 bytes; 255 in all of them is opaque white.
    image.rgba.assign(16, 255);
    auto* frame =
        stage::SpriteFrame::create(stage::Texture::createFromImage(image, name), stage::Rect(0, 0, 2, 2),
                                   false, stage::Vec2(0, 0), stage::Size(w, h));
    stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

// Level 1, chapter 1 with `floors` moving platforms.
fs::path writeChapter(int floors) {
    // The process id in the folder name keeps two runs at the same time from overwriting or
    // deleting each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("brindlewick-bench-chapter-" + std::to_string(::getpid()));
    fs::create_directories(dir / "levelsGame/levels");
    std::ofstream level(dir / "levelsGame/levels/level01.xml");
    level << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n<dict>"
          << "<key>level</key><integer>1</integer><key>scene</key><string>back.png</string>"
          << "<key>scene2</key><string>front.png</string><key>music</key><string>none.mp3</string>"
          << "<key>maxfloor</key><integer>" << floors << "</integer><key>maxblock</key><integer>0</integer>"
          << "<key>herotalk</key><integer>0</integer><key>firsttime</key><real>1</real>"
          << "<key>secondtime</key><real>2</real><key>letitgo</key><integer>0</integer>"
          << "<key>timeout</key><integer>0</integer><key>victory</key><integer>0</integer>"
          << "<key>course</key><integer>0</integer><key>type</key><integer>0</integer>"
          << "<key>displayplat0</key><string/><key>displayplat1</key><string/>"
          << "<key>displayplat2</key><string/><key>displayplat3</key><string/></dict>\n</array>\n</plist>\n";
    // One row per floor follows, numbered from 0. The level entry's `maxfloor` comes from the same
    // `floors`, so the two files agree.
    std::ofstream chapter(dir / "levelsGame/levels/Chapter11.xml");
    chapter << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    // Speeds cycle through 40 to 100 in steps of 10 and `eplat` through 1 to 4, so neighbouring
    // rows differ. Floor 9 gets speed 40 + 2 * 10 = 60 and `eplat` 1 + 1 = 2.
    for (int f = 0; f < floors; ++f)
        chapter
            << "<dict><key>floor</key><integer>" << f << "</integer><key>lplat</key><string>plat.png</string>"
            << "<key>speed</key><integer>" << 40 + f % 7 * 10
            << "</integer><key>point</key><integer>0</integer>"
            << "<key>dir</key><integer>1</integer><key>eplat</key><integer>" << 1 + f % 4 << "</integer>"
            << "<key>jump</key><integer>0</integer><key>speedy</key><real>0.3</real>"
            << "<key>smoveleft</key><integer>50</integer><key>smoveright</key><integer>50</integer></dict>\n";
    chapter << "</array>\n</plist>\n";
    // Both streams are flushed and closed as they go out of scope here, so the caller finds
    // complete files.
    return dir;
}

// Holds the shared state a benchmark needs for as long as it lives. It must be constructed before
// `MainGame::createScene()` and outlive the timed loop, because its destructor deletes the
// chapter's files.
struct ChapterSetUp {
    explicit ChapterSetUp(int floors) {
        stage::Log::setSink([](std::string_view) {});
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        for (const char* name : {"blank.png", "energy01.png", "energy02.png", "terminus.png", "shadow01.png"})
            addFrame(name, 40, 40);
        addFrame("plat.png", 200, 40);
        addFrame("stand01.png", 189, 150);
        dir = writeChapter(floors);
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(dir.string());
        // The store is emptied before the level and chapter are chosen; the other way round, the
        // choice would be lost.
        stage::Settings::shared().clear();
        set(keys::CurrentLevels, 1);
        set(keys::CurrentChapter, 1);
    }
    ~ChapterSetUp() {
        stage::Director::resetForTests();
        stage::Assets::shared().clear();
        // With an error code, a failed removal is ignored instead of thrown; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        stage::Log::setSink({});
    }
    fs::path dir;
};

// The files are written once, outside the timing. Each pass times creating the scene, handing it
// to the director and one loop step of zero seconds.
void BM_ChapterSetUp(benchmark::State& state) {
    ChapterSetUp setUp(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        stage::Scene* scene = MainGame::createScene();
        benchmark::DoNotOptimize(scene);
        stage::Director::getInstance()->runWithScene(scene);
        stage::Director::getInstance()->mainLoop(0);
    }
}
BENCHMARK(BM_ChapterSetUp)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// Building the scene happens before the loop and is not timed; only the reset of the hero's state
// and one frame are.
void BM_ChapterFrame(benchmark::State& state) {
    ChapterSetUp setUp(static_cast<int>(state.range(0)));
    stage::Scene* scene = MainGame::createScene();
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(scene);
    // The cast is unchecked and relies on the scene's first child being the `MainGame`.
    auto* game = static_cast<MainGame*>(scene->getChildAt(0));
    game->platMoving = true;
    for (auto _ : state) {
        // falling beside the column: every landing rectangle is tested and none is hit
        game->isStand = false;
        // These fields are written again on every pass because a frame can change them, and each
        // pass has to start from the same fall.
        game->onStartPlat = false;
        game->currentPlat = nullptr;
        game->jumpSpeed = -10;
        game->jumpStart = stage::Vec2(-500, 0);
        game->getPlayer()->setPosition(-500, 3000);
        director->mainLoop(1.0f / 60);
    }
    // Counts platforms, not frames: 1000 passes over 200 floors report 200000 items, so the rates
    // for 20 and 200 floors compare the cost per platform.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChapterFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
