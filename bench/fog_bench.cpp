// The glow-worms' tunnels on the real level-2 content: one `MainGame::tick` in the level-2 chapter
// whose setting file places the most characters and blocks (every story flag its rows wait for set, so all of them are
// placed, each character and block with its three lights), and one frame of it drawn offscreen with
// the fog and the two light clips.
#include "bench/RealContent.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/data/PropertyList.h"
#include "stage/director/Director.h"
#include "stage/platform/View.h"
#include "stage/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

MainGame* runningChapter() {
    return static_cast<MainGame*>(stage::Director::getInstance()->getRunningScene()->getChildAt(0));
}

/// Opens the busiest level-2 chapter; null (and the benchmark skipped) without level-2 content.
MainGame* openBusiest(benchmark::State& state, int& chapter, int& placed) {
    set(keys::heroTalk, 200); // no opening speech: the chapter starts at once
    set(keys::CurrentLevels, 2);
    chapter = bench::busiestChapter(2, placed, true);
    if (chapter == 0) {
        state.SkipWithError("no level-2 content");
        return nullptr;
    }
    set(keys::CurrentChapter, chapter);
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    return runningChapter();
}

void count(benchmark::State& state, MainGame* game, int chapter, int placed) {
    state.counters["chapter"] = chapter;
    state.counters["rows"] = placed;
    state.counters["characters"] = static_cast<double>(game->npcs.size());
    state.counters["blocks"] = static_cast<double>(game->crushBlocks.size());
    state.counters["lights"] =
        static_cast<double>(game->effects.npcLights.size() + game->effects.blockLights.size());
}

void BM_TickBusiestFogChapter(benchmark::State& state) {
    bench::RealContent content;
    bench::loadSheets();
    int chapter = 0, placed = 0;
    MainGame* game = openBusiest(state, chapter, placed);
    if (!game) return;
    game->platMoving = true;
    for (auto _ : state) game->tick(1.0f / 60);
    count(state, game, chapter, placed);
}
BENCHMARK(BM_TickBusiestFogChapter)->Unit(benchmark::kMicrosecond);

void BM_DrawnFogFrame(benchmark::State& state) {
    bench::RealContent content;
    if (!bench::offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    bench::loadSheets();
    int chapter = 0, placed = 0;
    MainGame* game = openBusiest(state, chapter, placed);
    if (!game) return;
    stage::Director* director = stage::Director::getInstance();
    for (int i = 0; i < 90; ++i) director->mainLoop(1.0f / 60); // the control faded in, the textures used once
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        benchmark::DoNotOptimize(director->getView()->readPixels());
    }
    count(state, game, chapter, placed);
}
BENCHMARK(BM_DrawnFogFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
