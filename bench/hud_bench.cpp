// The chapter scene with its characters, blocks and head-up display on the real level-1 content: one
// `MainGame::tick` in the level-1 chapter whose setting file places the most rows (every story flag
// its rows wait for set, so all of them are placed); one frame drawn offscreen with the whole HUD
// and the pause panel open with every power owned; and the victory's frames drawn offscreen, from
// its first frame through the score bar with its gift boxes, fireworks and the power's particles.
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

#include <chrono>
#include <cstdio>
#include <string>

namespace {

MainGame* runningChapter() {
    return static_cast<MainGame*>(stage::Director::getInstance()->getRunningScene()->getChildAt(0));
}

void BM_TickBusiestLevel1Chapter(benchmark::State& state) {
    bench::RealContent content;
    set(keys::heroTalk, 200); // no opening speech: the chapter starts at once
    bench::loadSheets();
    int placed = 0;
    const int chapter = bench::busiestChapter(1, placed);
    set(keys::CurrentChapter, chapter);
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    MainGame* game = runningChapter();
    game->platMoving = true;
    for (auto _ : state) game->tick(1.0f / 60);
    state.counters["chapter"] = chapter;
    state.counters["rows"] = placed;
    state.counters["characters"] = static_cast<double>(game->npcs.size());
    state.counters["blocks"] = static_cast<double>(game->blocks.size());
}
BENCHMARK(BM_TickBusiestLevel1Chapter)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameWithFullHud(benchmark::State& state) {
    bench::RealContent content;
    set(keys::heroTalk, 200); // no opening speech: the chapter starts at once
    if (!bench::offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    stage::Director* director = stage::Director::getInstance();
    bench::loadSheets();
    bench::ownEverything();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    MainGame* game = runningChapter();
    game->hud.menuPausedCallback(nullptr);
    for (int i = 0; i < 90; ++i) director->mainLoop(1.0f / 60); // the panel's buttons faded in
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        benchmark::DoNotOptimize(director->getView()->readPixels());
    }
}
BENCHMARK(BM_DrawnFrameWithFullHud)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VictoryFrames(benchmark::State& state) {
    bench::RealContent content;
    set(keys::heroTalk, 200); // no opening speech: the chapter starts at once
    if (!bench::offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    stage::Director* director = stage::Director::getInstance();
    bench::loadSheets();
    set(keys::smoke, true);
    set(keys::particleChoice, 1);
    set(keys::CurrentChapter, 3);
    set(keys::Chapter, 3);
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    MainGame* game = runningChapter();
    game->coinTotal = 700; // passes three reward thresholds of level 1: three gift boxes
    for (int i = 0; i < 6; ++i) game->fireWork();
    // one frame with the fireworks drawn before the clock starts: the software rasteriser compiles a
    // pipeline for each blend state the first time it meets it, which no phone GPU does per frame
    director->mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(director->getView()->readPixels());

    const auto start = std::chrono::steady_clock::now();
    game->congratulations();
    const double callMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto loopStart = std::chrono::steady_clock::now();
    director->mainLoop(1.0f / 60);
    const double loopMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStart).count();
    benchmark::DoNotOptimize(director->getView()->readPixels());
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // through the victory animation to the score bar
    for (int i = 0; i < 60 * 5 && !game->scoreBar; ++i) director->mainLoop(1.0f / 60);
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        benchmark::DoNotOptimize(director->getView()->readPixels());
    }
    state.counters["first_frame_ms"] = firstMs;
    state.counters["victory_call_ms"] = callMs;
    state.counters["first_loop_ms"] = loopMs;
    state.counters["score_bar"] = game->scoreBar ? 1 : 0;
    state.counters["gifts"] = static_cast<double>(game->gifts.size());
}
BENCHMARK(BM_VictoryFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
