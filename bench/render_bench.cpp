// Frame cost of drawing offscreen at the design size (852 x 1136) on this machine's GL: the gallery
// with 1,000 animated sprites of one sheet over it, and the sprites alone. Reports milliseconds per
// frame (update + draw + GPU finish) and draw calls per frame; sprites of one sheet must batch.

#include "bench/PulsingDiscs.h"
#include "stage/actions/Animate.h"
#include "stage/actions/CompositeActions.h"
#include "stage/actions/MoveActions.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/platform/SdlView.h"
#include "stage/render/GLRenderer.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/Texture.h"
#include "stage/samples/Gallery.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace stage;

constexpr int kFrames = bench::kDiscFrames;
constexpr int kCell = bench::kDiscCell;
constexpr int kSprites = 1000;

// A 256 x 32 sheet of eight frames of a pulsing disc, made in code.
std::vector<SpriteFrame*> makeSheet() {
    Image image = bench::pulsingDiscs();
    std::shared_ptr<Texture> sheet = Texture::createFromImage(std::move(image), "bench sheet");
    std::vector<SpriteFrame*> frames;
    // Frame i is the cell starting at x = i * kCell in the sheet's single row, so with 32-pixel
    // cells frame 3 starts at x = 96.
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(SpriteFrame::create(sheet, Rect(static_cast<float>(i * kCell), 0, kCell, kCell),
                                             false, Vec2::ZERO, Size(kCell, kCell)));
    return frames;
}

// Puts 1,000 sprites of one sheet on `parent`, each walking its frames and drifting.
void addSprites(Node* parent) {
    std::vector<SpriteFrame*> frames = makeSheet();
    // A vector of SpriteFrame pointers does not convert to a vector of base pointers, so the list
    // is copied once here and reused for each sprite's animation.
    std::vector<SpriteFrameLike*> animationFrames(frames.begin(), frames.end());
    Layer* layer = Layer::create();
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithSpriteFrame(frames[static_cast<std::size_t>(i % kFrames)]);
        // Positions come from the index, not from a random source, so each run draws the same
        // picture. Sprite 100 lands at x = 3700 % 852 = 292, y = 5300 % 1136 = 756.
        s->setPosition(static_cast<float>((i * 37) % 852), static_cast<float>((i * 53) % 1136));
        // Delays run from 0.10 to 0.14 seconds, so the sprites fall out of step and a frame draws
        // a mix of cells.
        Animation* animation = Animation::create(animationFrames, 0.1f + 0.01f * static_cast<float>(i % 5));
        s->runAction(RepeatForever::create(Animate::create(animation)));
        // Drift is -3 to 3 across and -2 to 2 up, times 10 for each one-second move, then the same
        // way back, so sprites never wander off. Sprite 0 moves by (-30, -20) and returns; sprite
        // 17 gets (0, 0) and stays put.
        Vec2 drift(static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2);
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1, drift * 10), MoveBy::create(1, drift * -10))));
        layer->addChild(s, i % 3);
    }
    parent->addChild(layer, 100);
}

// The renderer pointer is borrowed from the view handed to the director, so it must not outlive
// that view. It stays null while ok is false.
struct Stage {
    GLRenderer* renderer = nullptr;
    bool ok = false;
};

Stage openStage(bool gallery) {
    Director::resetForTests();
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(852, 1136, ResolutionPolicy::FixedHeight);
    SdlPlatformOptions options;
    options.offscreen = true;
    options.width = 852;
    options.height = 1136;
    std::unique_ptr<SdlView> view = SdlView::create("render bench", options);
    Stage stage;
    if (!view)
        return stage;
    // Fetched before the move below, which leaves `view` empty.
    stage.renderer = static_cast<GLRenderer*>(view->renderer());
    director->setView(std::move(view));
    Scene* scene = gallery ? Gallery::createScene() : Scene::create();
    addSprites(scene);
    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f); // uploads and builds happen in the first frame, not in the timing
    // Waits for the warm-up frame, so its GPU work does not run on into the first timed one.
    stage.renderer->finish();
    stage.ok = true;
    return stage;
}

void runFrames(benchmark::State& state, bool gallery) {
    Stage stage = openStage(gallery);
    if (!stage.ok) {
        state.SkipWithError("no offscreen GL view (SDL_VIDEODRIVER=offscreen, Mesa GLES needed)");
        return;
    }
    Director* director = Director::getInstance();
    long long frames = 0;
    double drawCalls = 0, quads = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director->mainLoop(1 / 60.0f);
        // Without this wait the loop would time only the handing over of commands, not the
        // drawing.
        stage.renderer->finish();
        drawCalls += stage.renderer->lastFrameStats().drawCalls;
        quads += stage.renderer->lastFrameStats().quads;
        ++frames;
    }
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    // Each pass of the loop adds one frame, so the divisor is at least 1 once the loop has run.
    state.counters["ms_per_frame"] = elapsed.count() / static_cast<double>(frames);
    state.counters["draw_calls"] = drawCalls / static_cast<double>(frames);
    state.counters["quads"] = quads / static_cast<double>(frames);
    Director::resetForTests();
}

void BM_GalleryAndSprites(benchmark::State& state) {
    runFrames(state, true);
}
void BM_SpritesOfOneSheet(benchmark::State& state) {
    runFrames(state, false);
}

// Real time is used because the waiting, and drawing done on other threads, would not show in this
// thread's CPU time.
BENCHMARK(BM_GalleryAndSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SpritesOfOneSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
