// 2,000 nodes, each running a sequence and a repeat-forever action, stepped 600 frames through the
// director's main loop (scheduler, action manager, end of frame). The "frame" counter is the time per
// frame; the goal is under 1 ms.

#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace stage;

namespace {

// Times the director stepping a scene of animated nodes for kFrames frames per benchmark
// iteration. BM_ActionsPerFrame resets the director, runs a new scene and has populate fill it,
// all with the clock paused. Starting over each iteration matters because the sequences run out,
// and stepping a used scene again would leave only the repeating actions to measure.
constexpr int kFrames = 600;

void populate(Scene* scene, int nodes, int& calls) {
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 852), static_cast<float>(i % 1136));
        scene->addChild(n, i % 7);
        // Spreads the starts over a second: node 90 waits 30/60 = 0.5 s. The longest sequence
        // takes 59/60 + 2 + 1.5 + 1, about 5.5 s, well within the 10 s stepped.
        float offset = static_cast<float>(i % 60) / 60.0f;
        n->runAction(Sequence::create(DelayTime::create(offset), MoveBy::create(2, Vec2(40, 0)),
                                      JumpBy::create(1.5f, Vec2(0, 20), 30, 2), FadeTo::create(1, 120),
                                      CallFunc::create([&calls] { ++calls; })));
        n->runAction(RepeatForever::create(Sequence::create(
            EaseIn::create(ScaleBy::create(0.5f, 1.1f), 2),
            EaseOut::create(ScaleBy::create(0.5f, 1 / 1.1f), 2), RotateBy::create(0.25f, 15))));
    }
}

void BM_ActionsPerFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Director::resetForTests();
        Director* d = Director::getInstance();
        Scene* scene = Scene::create();
        d->runWithScene(scene);
        populate(scene, nodes, calls);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            d->mainLoop(1.0f / 60);
        state.PauseTiming();
        Director::resetForTests();
        state.ResumeTiming();
    }
    // Inverting the rate gives seconds per frame: 10 iterations taking 3 s give 3 / 6000 = 0.5 ms.
    state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
}

} // namespace

BENCHMARK(BM_ActionsPerFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
