// The same animated sprites drawn by our renderer and by SDL_Renderer (its OpenGL ES 2 driver) in one
// process, offscreen at 852 x 1136: 1,000 and 5,000 sprites of one 8-frame sheet, each walking its
// frames and drifting. Each frame is updated, drawn and waited for (our finish; SDL's read-back of
// one pixel). Ours runs twice: with the whole 32 x 32 cells SDL draws, and with the frames trimmed as
// the sheet packer trims them (what our content gets). Counters: CPU of the whole process per frame
// (our thread and the rasteriser's) and, at the end, our CPU over SDL's for each count. Run with one rasteriser thread:
//   LP_NUM_THREADS=1 SDL_VIDEODRIVER=offscreen build/default/bench/peer_sprites_bench
#include "bench/PulsingDiscs.h"
#include "stage/actions/Animate.h"
#include "stage/actions/CompositeActions.h"
#include "stage/actions/MoveActions.h"
#include "stage/director/Director.h"
#include "stage/platform/SdlView.h"
#include "stage/render/GLRenderer.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/Texture.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace stage;

constexpr int kFrames = bench::kDiscFrames;
constexpr int kCell = bench::kDiscCell;
constexpr int kWidth = 852, kHeight = 1136;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Image sheetImage() {
    return bench::pulsingDiscs();
}

// Where sprite i starts, how it drifts and how fast it walks its frames: the same for both sides.
struct Motion {
    float x, y, dx, dy, delay;
};
Motion motionOf(int i) {
    return {static_cast<float>((i * 37) % kWidth), static_cast<float>((i * 53) % kHeight),
            static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2, 0.1f + 0.01f * static_cast<float>(i % 5)};
}

// CPU per frame by sprite count: ours untrimmed, ours trimmed, SDL_Renderer's
enum Side { Ours, OursTrimmed, Sdl };
std::map<int, double>& results(int side) {
    static std::map<int, double> r[3];
    return r[side];
}

void BM_OurRenderer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director::resetForTests();
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FixedHeight);
    SdlPlatformOptions options;
    options.offscreen = true;
    options.width = kWidth;
    options.height = kHeight;
    std::unique_ptr<SdlView> view = SdlView::create("peer bench", options);
    if (!view) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    auto* renderer = static_cast<GLRenderer*>(view->renderer());
    director->setView(std::move(view));
    std::shared_ptr<Texture> sheet = Texture::createFromImage(sheetImage(), "peer sheet");
    const bool trimmed = state.range(1) != 0;
    const Image pixels = sheetImage();
    std::vector<SpriteFrameLike*> frames;
    for (int f = 0; f < kFrames; ++f) {
        // trimmed as the sheet packer trims: the smallest rectangle holding every pixel with alpha
        int x0 = kCell, y0 = kCell, x1 = 0, y1 = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + f * kCell + x) * 4 + 3] != 0) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                }
        if (!trimmed)
            x0 = y0 = 0, x1 = y1 = kCell;
        const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
        const Vec2 offset(static_cast<float>(x0) + w / 2 - kCell / 2.0f, kCell / 2.0f - (static_cast<float>(y0) + h / 2));
        frames.push_back(SpriteFrame::create(sheet, Rect(static_cast<float>(f * kCell + x0), static_cast<float>(y0), w, h),
                                             false, offset, Size(kCell, kCell)));
    }
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    for (int i = 0; i < count; ++i) {
        const Motion m = motionOf(i);
        Sprite* s = Sprite::createWithSpriteFrame(static_cast<SpriteFrame*>(frames[static_cast<std::size_t>(i % kFrames)]));
        s->setPosition(m.x, m.y);
        s->runAction(RepeatForever::create(Animate::create(Animation::create(frames, m.delay))));
        const Vec2 drift(m.dx * 10, m.dy * 10);
        s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1, drift), MoveBy::create(1, drift * -1))));
        layer->addChild(s);
    }
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop(1 / 60.0f);
    renderer->finish();
    long long n = 0;
    const double start = processCpuMs();
    for (auto _ : state) {
        director->mainLoop(1 / 60.0f);
        renderer->finish();
        ++n;
    }
    const double cpu = (processCpuMs() - start) / static_cast<double>(n ? n : 1);
    state.counters["cpu_ms"] = cpu;
    state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
    results(trimmed)[count] = cpu;
    Director::resetForTests();
}

void BM_SdlRenderer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // linear filtering, as ours: the sprites drift by fractions of a pixel, and this is the same picture
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengles2") {
        state.SkipWithError("no SDL_Renderer on opengles2");
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        return;
    }
    Image image = sheetImage();
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<Motion> motions;
    for (int i = 0; i < count; ++i) motions.push_back(motionOf(i));
    double t = 0;
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    auto frame = [&] {
        t += 1 / 60.0;
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < count; ++i) {
            const Motion& m = motions[static_cast<std::size_t>(i)];
            const int f = (i % kFrames + static_cast<int>(t / m.delay)) % kFrames;
            // there and back over two seconds, as the MoveBy pair does
            const double phase = std::fmod(t, 2.0);
            const float k = static_cast<float>(phase < 1 ? phase : 2 - phase) * 10;
            const SDL_Rect src{f * kCell, 0, kCell, kCell};
            const SDL_FRect dst{m.x + m.dx * k - kCell / 2.0f, static_cast<float>(kHeight) - (m.y + m.dy * k) - kCell / 2.0f,
                                kCell, kCell};
            SDL_RenderCopyF(sdl, texture, &src, &dst);
        }
        SDL_RenderPresent(sdl);
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4); // waits for the frame
    };
    frame();
    long long n = 0;
    const double start = processCpuMs();
    for (auto _ : state) {
        frame();
        ++n;
    }
    const double cpu = (processCpuMs() - start) / static_cast<double>(n ? n : 1);
    state.counters["cpu_ms"] = cpu;
    results(Sdl)[count] = cpu;
    benchmark::DoNotOptimize(pixel);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_OurRenderer)->ArgNames({"sprites", "trimmed"})->Args({1000, 0})->Args({5000, 0})->Args({1000, 1})->Args({5000, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SdlRenderer)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int side : {Ours, OursTrimmed})
        for (const auto& [count, ours] : results(side)) {
            const auto sdl = results(Sdl).find(count);
            if (sdl != results(Sdl).end() && sdl->second > 0)
                std::printf("peer ratio, %d sprites, our frames %s: ours %.3f ms / SDL_Renderer %.3f ms of CPU per frame = %.2f\n",
                            count, side == Ours ? "as SDL's (whole cells)" : "trimmed as packed", ours, sdl->second,
                            ours / sdl->second);
        }
    benchmark::Shutdown();
    return 0;
}
