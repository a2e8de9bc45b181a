/*
 * Checks the SDL window layer in two parts: what it puts out, meaning screenshots and the first
 * window size, and how it turns SDL events into ViewEvents. The event tests build raw SDL events
 * with small helpers, push them through translate() and compare what one poll returns. The view
 * comes from test::offscreenView() and the tests do not free it. Held keys carry over from one
 * poll to the next, so the sequence of translate() calls within a test matters.
 */
#include "stage/platform/SdlView.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <SDL2/SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace stage {
namespace {

// The screenshot is the frame as the window shows it: top of the world at the top of the file,
// opaque.
TEST(SdlView, ScreenshotWritesTheFrameTopRowFirst) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frameWidth(), test::kFrameSize);
    EXPECT_FALSE(view->isHeadless());
    Renderer* r = view->renderer();
    r->beginFrame(0, 0, test::kFrameSize, test::kFrameSize, 0, 0, 0, 0); // cleared transparent
    Quad top;
    // Clears green and blue but leaves red and alpha at the vertex defaults, which gives the red
    // band checked below. World y grows upwards, so 96 to 128 is a band 32 units high.
    auto set = [](Vertex& v, float x, float y) { v.x = x, v.y = y, v.g = 0, v.b = 0; };
    set(top.bl, 0, 96), set(top.br, 128, 96), set(top.tl, 0, 128), set(top.tr, 128, 128);
    r->drawQuad(nullptr, top);
    r->endFrame();

    auto path =
        std::filesystem::temp_directory_path() / ("stage-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(view->saveScreenshot(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, so index 0 is red
    // and 3 is alpha whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, test::kFrameSize);
    EXPECT_EQ(rgba->h, test::kFrameSize);
    auto at = [rgba](int x, int y) {
        // Steps rows by pitch, since SDL may pad a row beyond width times 4.
        return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    };
    EXPECT_EQ(at(5, 5)[0], 255) << "the red band is the file's top rows";
    // Row 120 lies far below the band, where the frame was cleared transparent. Its red is 0, yet
    // its alpha in the file must be 255.
    EXPECT_EQ(at(5, 120)[0], 0);
    EXPECT_EQ(at(5, 120)[3], 255) << "screenshots are opaque";
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);
}

TEST(SdlView, TheWindowOpensPortraitAtMostOfTheDisplaysHeight) {
    struct Case {
        const char* display;
        int w, h;
        SdlView::WindowSize window;
    };
    // The window takes 85% of the limiting side at 3 : 4, with halves rounded up. For 1920 x 1080
    // the height is 918 and the width 688.5, so 689. For 1080 x 1920 the width limits: 918 wide
    // gives 1224 high, well under 85% of 1920. With no measurements a fixed 426 x 568 is used.
    const Case cases[] = {
        {"full HD desktop", 1920, 1080, {689, 918}},
        {"a taller desktop's usable part", 2560, 1400, {893, 1190}},
        {"a small screen", 800, 600, {383, 510}},
        {"a portrait display: the width limits", 1080, 1920, {918, 1224}},
        {"no display to measure", 0, 0, {426, 568}},
    };
    for (const Case& c : cases) {
        const SdlView::WindowSize got = SdlView::defaultWindowSize(c.w, c.h);
        EXPECT_EQ(got, c.window) << c.display << ": " << got.width << " x " << got.height;
    }
}

TEST(SdlView, ScreenshotToAnUnwritablePathFails) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    // The folder does not exist, so the file cannot be opened; the failure must come back as
    // false.
    EXPECT_FALSE(view->saveScreenshot("/nonexistent-folder/for/shot.png"));
}

} // namespace
} // namespace stage

namespace stage {
namespace {

using Type = ViewEvent::Type;

// Feeds SDL events in and reads what the view makes of them.
std::vector<ViewEvent> translate(SdlView& view, const std::vector<SDL_Event>& in) {
    std::vector<ViewEvent> drained;
    // SDL has one queue per process, so leftovers from earlier tests would otherwise mix with the
    // result. A tilt key still held is reported in this poll too and is dropped with the rest.
    view.pollEvents(drained); // whatever was queued before
    // Taken by value because SDL_PushEvent wants a non-const pointer; SDL copies the event into
    // its queue.
    for (SDL_Event e : in)
        SDL_PushEvent(&e);
    std::vector<ViewEvent> out;
    view.pollEvents(out);
    return out;
}

// SDL_Event is a union, and motion and button events lay out their fields differently, so the
// member written has to match the type. The default `which` of 0 stands for a real mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// Zero-initialised, so `repeat` is 0 and the event counts as a fresh press unless a test sets it.
SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(SdlView, TheMouseIsTheOneFingerAndMadeUpTouchMiceAreIgnored) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    // SDL marks mouse events it makes up from touches with SDL_TOUCH_MOUSEID. The touch also
    // arrives as a finger event, so taking both would count it twice. Four events go in and three
    // come out.
    auto out = translate(*view, {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 12, 24),
                                 mouse(SDL_MOUSEMOTION, 50, 50, SDL_TOUCH_MOUSEID),
                                 mouse(SDL_MOUSEBUTTONUP, 14, 28)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, Type::TouchBegan);
    EXPECT_EQ(out[1].type, Type::TouchMoved);
    EXPECT_EQ(out[2].type, Type::TouchEnded);
    EXPECT_FLOAT_EQ(out[0].x, 10); // the offscreen window is the frame's size: points are pixels
    EXPECT_FLOAT_EQ(out[2].y, 28);
    // moving without a button held is no touch
    EXPECT_TRUE(translate(*view, {mouse(SDL_MOUSEMOTION, 1, 1)}).empty());

    // a touch screen: the first finger only, normalised positions become frame pixels
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    };
    // Finger 8 goes down and up while finger 7 is held, and both of its events are dropped. SDL
    // gives finger positions from 0 to 1, so they are scaled by the frame size.
    out = translate(*view, {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
                            finger(SDL_FINGERUP, 8, 0.1f, 0.1f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, Type::TouchBegan);
    EXPECT_FLOAT_EQ(out[0].x, 0.5f * test::kFrameSize);
    EXPECT_FLOAT_EQ(out[0].y, 0.25f * test::kFrameSize);
    EXPECT_EQ(out[1].type, Type::TouchEnded);
}

TEST(SdlView, ArrowKeysTiltWhileHeld) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    auto down = translate(*view, {key(SDL_KEYDOWN, SDLK_LEFT)});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, Type::Acceleration);
    EXPECT_FLOAT_EQ(down[0].ax, -0.6f);
    auto held = translate(*view, {});
    ASSERT_EQ(held.size(), 1u) << "reported every poll while held";
    EXPECT_FLOAT_EQ(held[0].ax, -0.6f);
    // Left is still held from the first call, so the two directions cancel: -0.6 + 0.6 = 0. The
    // view still reports, because keys are down.
    auto both = translate(*view, {key(SDL_KEYDOWN, SDLK_RIGHT)});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_FLOAT_EQ(both[0].ax, 0);
    // Letting go yields one last report of 0, so a listener does not stay tilted. Both releases
    // fall in one poll and give one event. It also leaves the view level for later tests.
    auto released = translate(*view, {key(SDL_KEYUP, SDLK_LEFT), key(SDL_KEYUP, SDLK_RIGHT)});
    ASSERT_EQ(released.size(), 1u);
    EXPECT_FLOAT_EQ(released[0].ax, 0);
    EXPECT_TRUE(translate(*view, {}).empty()) << "level again: nothing more";
}

TEST(SdlView, FocusBackKeysAndCloseBecomeLifecycleEvents) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Marked the way SDL marks the auto-repeat of a key held down.
    SDL_Event repeated = key(SDL_KEYDOWN, SDLK_ESCAPE);
    repeated.key.repeat = 1;
    // The sequence ends with the focus regained, so the view is back in the foreground when the
    // test is over.
    auto out = translate(*view, {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED),
                                 window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED),
                                 key(SDL_KEYDOWN, SDLK_ESCAPE), repeated, key(SDL_KEYUP, SDLK_ESCAPE),
                                 key(SDL_KEYDOWN, SDLK_AC_BACK), quit});
    std::vector<Type> types;
    for (const ViewEvent& e : out)
        types.push_back(e.type);
    // Just the types are compared, in order; coordinates carry no meaning for these events.
    EXPECT_EQ(types, (std::vector<Type>{Type::Background, Type::Foreground, Type::Back, Type::Back, Type::Quit}))
        << "one Background for focus lost + minimised, one Foreground back; a held Escape is one Back";
}

TEST(SdlView, TheMKeyMutesOncePerPress) {
    SdlView* view = test::offscreenView();
    ASSERT_NE(view, nullptr);
    SDL_Event repeated = key(SDL_KEYDOWN, SDLK_m);
    repeated.key.repeat = 1;
    // The release in between and a repeat flag of 0 make the last M a new press, so five events
    // give two Mutes.
    auto out = translate(*view, {key(SDL_KEYDOWN, SDLK_m), repeated, key(SDL_KEYUP, SDLK_m),
                                 key(SDL_KEYDOWN, SDLK_n), key(SDL_KEYDOWN, SDLK_m)});
    std::vector<Type> types;
    for (const ViewEvent& e : out)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Type>{Type::Mute, Type::Mute})) << "a held M is one press; other letters do nothing";
}

} // namespace
} // namespace stage
