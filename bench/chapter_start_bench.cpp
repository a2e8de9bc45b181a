// The chapter scene on the real level-1 content: one `MainGame::tick` in the tallest level-1 chapter
// (headless), and the time from a cold start — every sheet loaded, the chapter built — to its first
// frame drawn offscreen.
#include "bench/RealContent.h"
#include "game/core/Keys.h"
#include "game/app/LoadingAssets.h"
#include "game/chapter/MainGame.h"
#include "stage/data/Assets.h"
#include "stage/data/PropertyList.h"
#include "stage/director/Director.h"
#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/util/Log.h"

#include <benchmark/benchmark.h>

namespace {

/// The level-1 chapter (1 to 10) with the most floors in the level description.
int tallestLevel1Chapter(int& floors) {
    int best = 1;
    floors = 0;
    stage::PropertyList level = stage::PropertyList::load("levelsGame/levels/level01.xml");
    for (size_t i = 0; i < level.size(); ++i) {
        auto row = level.row(i);
        if (!row.has("level") || !row.has("maxfloor")) continue;
        const int chapter = row.getInt("level"); // a chapter entry is keyed by "level"
        if (chapter >= 1 && chapter <= 10 && row.getInt("maxfloor") > floors) {
            floors = row.getInt("maxfloor");
            best = chapter;
        }
    }
    return best;
}

void BM_TickTallestLevel1Chapter(benchmark::State& state) {
    bench::RealContent content;
    bench::loadSheets();
    int floors = 0;
    const int chapter = tallestLevel1Chapter(floors);
    set(keys::CurrentChapter, chapter);
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    auto* game = static_cast<MainGame*>(director->getRunningScene()->getChildAt(0));
    game->platMoving = true;
    for (auto _ : state) game->tick(1.0f / 60);
    state.counters["chapter"] = chapter;
    state.counters["floors"] = floors;
}
BENCHMARK(BM_TickTallestLevel1Chapter)->Unit(benchmark::kMicrosecond);

void BM_StartToFirstChapterFrame(benchmark::State& state) {
    bench::RealContent content;
    if (!bench::offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    stage::Director* director = stage::Director::getInstance();
    set(keys::CurrentChapter, 1);
    for (auto _ : state) {
        // a cold start: nothing cached from the last round
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::TextureCache::getInstance().removeAllTextures();
        bench::loadSheets();
        director->replaceScene(MainGame::createScene());
        director->mainLoop(1.0f / 60); // the scene swap, one step, and the frame drawn
        benchmark::DoNotOptimize(director->getView()->readPixels());
    }
}
BENCHMARK(BM_StartToFirstChapterFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
