// How long the text and particle code takes per call: laying out a speech bubble's text (done
// whenever a bubble opens), and one frame of a busy particle effect.

#include "stage/particles/ParticleEmitter.h"
#include "stage/text/TextLayout.h"

#include <benchmark/benchmark.h>

namespace {

using stage::TextLayout;
using stage::TextStyle;

// Font size and box height are fixed here, so the bubbles differ only in text and width.
TextStyle bubbleStyle(float width) {
    TextStyle style;
    style.fontSize = 36;
    style.width = width;
    style.height = 220;
    return style;
}

void layoutEnglishBubble(benchmark::State& state) {
    const std::string text =
        "The glow-worms sleep under the canyon bridge. Wake them gently, and they will light "
        "your way up.";
    const TextStyle style = bubbleStyle(440);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextLayout::build(text, style));
    }
}
BENCHMARK(layoutEnglishBubble);

void layoutChineseBubble(benchmark::State& state) {
    // The text is UTF-8 written as byte escapes and has no space in it, so a line break cannot
    // rely on finding one.
    const std::string text =
        "\xE8\xA2\xAB\xE5\x94\xA4\xE9\x86\x92\xE7\x9A\x84\xE8\x90\xA4\xE7\x81\xAB\xE8\x99\xAB"
        "\xE4\xBC\x9A\xE4\xB8\xBA\xE4\xBD\xA0\xE7\x85\xA7\xE4\xBA\xAE\xE5\x90\x91\xE4\xB8\x8A"
        "\xE7\x9A\x84\xE8\xB7\xAF\xE3\x80\x82";
    const TextStyle style = bubbleStyle(346);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextLayout::build(text, style));
    }
}
BENCHMARK(layoutChineseBubble);

// One long line without a space (a content file gone wrong): the breaker must stay linear in it.
void layoutLongLineWithoutSpaces(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'w');
    const TextStyle style = bubbleStyle(440);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextLayout::build(text, style));
    }
}
// The second length is 3.5 times the first: linear breaking should take about 3.5 times as long,
// quadratic about 12.
BENCHMARK(layoutLongLineWithoutSpaces)->Arg(20000)->Arg(70000)->Unit(benchmark::kMillisecond);

void rasterizeBubble(benchmark::State& state) {
    // Built once outside the loop, so layout cost stays out of the rasterising time.
    const TextLayout layout = TextLayout::build(
        "The glow-worms sleep under the canyon bridge. Wake them gently, and they will light your way up.",
        bubbleStyle(440));
    for (auto _ : state) {
        int w = 0;
        int h = 0;
        benchmark::DoNotOptimize(layout.rasterize(w, h));
    }
}
BENCHMARK(rasterizeBubble);

void particleFrame(benchmark::State& state) {
    stage::ParticleConfig config;
    config.maxParticles = static_cast<int>(state.range(0));
    config.life = 2;
    // Emitting the maximum over one lifetime keeps the effect about full: 100 particles with a
    // life of 2 seconds need 50 a second, 500 need 250.
    config.emissionRate = static_cast<float>(config.maxParticles) / config.life;
    config.speed = 100;
    config.speedVar = 40;
    config.angleVar = 180;
    config.gravityY = -50;
    config.radialAccel = 10;
    config.tangentialAccel = 20;
    config.startSize = 20;
    config.endSize = 4;
    config.startColor = {1, 0.5f, 0.2f, 1};
    stage::ParticleEmitter emitter(config, 1);
    // 180 steps of 1/60 second make 3 seconds, longer than the 2-second life, so the timed updates
    // see old particles dying as new ones are born, not an effect still filling up.
    for (int i = 0; i < 180; ++i) {
        emitter.update(1.f / 60, 0, 0);
    }
    for (auto _ : state) {
        emitter.update(1.f / 60, 0, 0);
    }
    // Read after the timed loop, to show how many particles the updates were really carrying
    // beside the maximum asked for.
    state.counters["particles"] = static_cast<double>(emitter.particleCount());
}
BENCHMARK(particleFrame)->Arg(100)->Arg(500);

} // namespace

BENCHMARK_MAIN();
