// What a drawn frame costs on the real content, offscreen at the design size: a chapter frame of each
// level (the chapter whose setting file places the most rows, every row placed), the paused chapter
// with the whole HUD and every power owned, and the victory at its score bar with gift boxes,
// fireworks and the power's particles. Each iteration is one frame: update, draw and the wait for
// the rasteriser to finish it. Run with one rasteriser thread to stand in for a small GPU:
//   LP_NUM_THREADS=1 SDL_VIDEODRIVER=offscreen build/default/bench/frame_bench
// Counters per frame: CPU of the whole process (cpu_ms), draw calls, screens filled (all triangles, stencil masks included), the part
// of it drawn into stencil masks, and the stencil clears the clipping needed.
#include "bench/RealContent.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/Director.h"
#include "stage/platform/View.h"
#include "stage/render/Renderer.h"
#include "stage/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

MainGame* runningChapter() {
    return static_cast<MainGame*>(stage::Director::getInstance()->getRunningScene()->getChildAt(0));
}

// CPU time of every thread of the process (ours and the rasteriser's), less disturbed than the wall
// clock on a busy machine.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Draws frames until the benchmark has enough, and reports what they cost on average. With
// BRINDLEWICK_BENCH_SHOTS=DIR the last frame is also written there as <benchmark>.png, so that two
// builds can be compared picture by picture.
void drawFrames(benchmark::State& state, std::string name) {
    stage::Director* director = stage::Director::getInstance();
    stage::Renderer* renderer = director->getView()->renderer();
    renderer->setCountFill(true);
    double drawCalls = 0, screens = 0, mask = 0, clears = 0;
    long long frames = 0;
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        // an offscreen view waits for the rasteriser at the end of each frame (GLRenderer's
        // finish-each-frame); reading the pixels back would add a cost no shown frame has
        director->mainLoop(1.0f / 60);
        const stage::RenderStats& stats = renderer->lastFrameStats();
        drawCalls += stats.drawCalls;
        screens += stats.filledScreens;
        mask += stats.maskScreens;
        clears += stats.stencilClears;
        ++frames;
    }
    if (const char* dir = std::getenv("BRINDLEWICK_BENCH_SHOTS")) {
        director->getView()->saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1;
    state.counters["cpu_ms"] = (processCpuMs() - cpuStart) / n;
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["screens"] = screens / n;
    state.counters["mask_screens"] = mask / n;
    state.counters["stencil_clears"] = clears / n;
}

bool openView(benchmark::State& state) {
    set(keys::heroTalk, 200); // no opening speech: the chapter starts at once
    if (!bench::offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return false;
    }
    bench::loadSheets();
    return true;
}

void BM_ChapterFrame(benchmark::State& state) {
    bench::RealContent content;
    if (!openView(state))
        return;
    const int level = static_cast<int>(state.range(0));
    set(keys::CurrentLevels, level);
    int placed = 0;
    const int chapter = bench::busiestChapter(level, placed);
    if (chapter == 0) {
        state.SkipWithError("no content for this level");
        return;
    }
    set(keys::CurrentChapter, chapter);
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    runningChapter()->platMoving = true;
    for (int i = 0; i < 90; ++i)
        director->mainLoop(1.0f / 60); // the control faded in, every texture used once
    drawFrames(state, "chapter-level" + std::to_string(level));
    state.counters["chapter"] = chapter;
}
BENCHMARK(BM_ChapterFrame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

void BM_PausedChapter(benchmark::State& state) {
    bench::RealContent content;
    if (!openView(state))
        return;
    bench::ownEverything();
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    runningChapter()->hud.menuPausedCallback(nullptr);
    for (int i = 0; i < 90; ++i)
        director->mainLoop(1.0f / 60); // the panel's buttons faded in
    drawFrames(state, "paused");
}
BENCHMARK(BM_PausedChapter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

void BM_VictoryFrame(benchmark::State& state) {
    bench::RealContent content;
    if (!openView(state))
        return;
    set(keys::smoke, true);
    set(keys::particleChoice, 1);
    set(keys::CurrentChapter, 3);
    set(keys::Chapter, 3);
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(MainGame::createScene());
    director->mainLoop(1.0f / 60);
    MainGame* game = runningChapter();
    game->coinTotal = 700; // passes three reward thresholds of level 1: three gift boxes
    for (int i = 0; i < 6; ++i)
        game->fireWork();
    director->mainLoop(1.0f / 60);
    game->congratulations();
    for (int i = 0; i < 60 * 5 && !game->scoreBar; ++i)
        director->mainLoop(1.0f / 60); // through the victory animation to the score bar
    drawFrames(state, "victory");
    state.counters["score_bar"] = game->scoreBar ? 1 : 0;
}
BENCHMARK(BM_VictoryFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

} // namespace

BENCHMARK_MAIN();
