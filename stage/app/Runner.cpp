#include "stage/app/Runner.h"

#include "stage/app/Application.h"
#include "stage/app/InputScript.h"
#include "stage/app/SceneRegistry.h"
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"
#include "stage/render/Renderer.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

namespace stage {



namespace {

constexpr double kStep = 1.0 / 60.0;

/// Seconds as the trace prints them: at most two decimals, no trailing zeros ("17.2", "0", "20.82").
std::string formatSeconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

long long framesFor(double seconds) { return std::llround(seconds / kStep); }

/// The stored key of the mute key's state: the runner's own, the game never reads it.
constexpr const char* kMutedKey = "muted";

/// A window keeps the whole trace in the data folder (the previous run's beside it) and prints only
/// warnings and errors, unless asked to be verbose; a terminal full of trace hides what went wrong.
void openWindowLog(const std::string& dataDir, bool verbose) {
#if defined(__ANDROID__)
    // a phone has no terminal: its system log keeps every line
    (void)dataDir;
    (void)verbose;
#else
    namespace fs = std::filesystem;
    constexpr std::size_t kMaxLogBytes = 4 << 20;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const fs::path dir(dataDir);
    if (!Log::openKeptFile((dir / "brindlewick.log").string(), (dir / "brindlewick.old.log").string(),
                           kMaxLogBytes))
        return; // the terminal keeps getting everything
    if (!verbose) Log::setTerminalLevel(LogLevel::Warning);
    std::fprintf(stderr, "brindlewick: the log is in %s%s\n", Log::filePath().c_str(),
                 verbose ? "" : " (the terminal shows only warnings and errors; --verbose shows all)");
#endif
}

std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("Brindlewick", "brindlewick");
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

void applyOverride(Settings& settings, const SettingOverride& s) {
    switch (s.type) {
    case SettingOverride::Type::Bool: settings.setBool(s.key, s.boolValue); break;
    case SettingOverride::Type::Int: settings.setInt(s.key, s.intValue); break;
    case SettingOverride::Type::Float: settings.setFloat(s.key, s.floatValue); break;
    }
}

/// The back key goes to the scenes first; it quits only when none of them takes it.
// The back key quits only when no scene takes it. During a scene change input is off and nothing
// could take it: the key is dropped then, not read as "nobody wants it".
bool backKeyQuits() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher->isEnabled())
        return false;
    return !dispatcher->dispatchBackKey();
}

/// The mute key: switches the sound off or on and remembers it for the next run.
void toggleMute(Settings& settings) {
    Audio& audio = Audio::shared();
    audio.setMuted(!audio.isMuted());
    settings.setBool(kMutedKey, audio.isMuted());
    log(audio.isMuted() ? "audio: muted" : "audio: unmuted");
}

/// Hands one scripted input out; true when it ends the run (a back key nobody took).
bool dispatchScripted(const ScriptedInput& e) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    Vec2 p(e.x, e.y);
    switch (e.kind) {
    case ScriptedInput::Kind::TouchBegan: events->dispatchTouchBegan(p); break;
    case ScriptedInput::Kind::TouchMoved: events->dispatchTouchMoved(p); break;
    case ScriptedInput::Kind::TouchEnded: events->dispatchTouchEnded(p); break;
    case ScriptedInput::Kind::Tilt: events->dispatchAcceleration(e.x, 0, 0); break;
    case ScriptedInput::Kind::Back: return backKeyQuits();
    case ScriptedInput::Kind::Mute: toggleMute(Settings::shared()); break;
    }
    return false;
}

} // namespace

namespace {

// CPU of every thread of the process: with a software rasteriser its threads do the drawing.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// --stats: sums a second of frames and prints one line for it.
struct FrameStats {
    long long frames = 0;
    double drawCalls = 0, screens = 0, cpuMs = 0;
    Uint64 start = SDL_GetPerformanceCounter();

    void add(View* view, double frameCpuMs, double gameTime) {
        ++frames;
        cpuMs += frameCpuMs;
        if (view && view->renderer()) {
            const RenderStats& s = view->renderer()->lastFrameStats();
            drawCalls += s.drawCalls;
            screens += s.filledScreens;
        }
        if (frames < 60)
            return;
        const double wall = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        const double n = double(frames);
        std::printf("[stats] t=%s frames/s %.1f draw calls %.1f screens filled %.2f frame cpu %.2f ms\n",
                    formatSeconds(gameTime).c_str(), wall > 0 ? n / wall : 0.0, drawCalls / n, screens / n, cpuMs / n);
        std::fflush(stdout);
        *this = FrameStats{};
    }
};

} // namespace

std::string defaultAssetRoot(const char* compiledRoot) {
    if (const char* env = std::getenv("BRINDLEWICK_ASSETS"); env && *env) return env;
    namespace fs = std::filesystem;
    if (char* base = SDL_GetBasePath()) {
        fs::path installed = fs::path(base) / ".." / "share" / "brindlewick" / "assets";
        SDL_free(base);
        std::error_code ec;
        // an installed game takes its installed assets, even while the build tree it came from is there
        if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return compiledRoot;
}

int runApplication(Application& app, const RunOptions& o, const RunnerHooks& hooks) {
#ifdef __GLIBC__
    // A sprite sheet's decoded pixels (16 MB for 2048 x 2048) live only until they are uploaded.
    // Once such a block is freed glibc raises its mmap threshold above it and serves the next ones
    // from the heap, whose freed pages it keeps: a chapter's sheets then hold 25 MB for nothing. A
    // fixed threshold gives every big block back to the system as it goes.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    if (o.listAssets && hooks.listAssets) {
        hooks.listAssets();
        return 0;
    }
    if (std::string error; !checkRunPaths(o, error)) {
        std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
        return 2;
    }
    const bool offscreen = !o.headless && (!o.screenshot.empty() || o.screenshotEvery > 0 ||
                                           (o.stats && (o.frames || o.seconds)));
    const bool window = !o.headless && !offscreen;
    std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (!o.logFile.empty()) {
        if (!Log::openFile(o.logFile)) {
            std::fprintf(stderr, "brindlewick: cannot write the log file %s\n", o.logFile.c_str());
            return 2;
        }
    } else if (window && !dataDir.empty()) {
        openWindowLog(dataDir, o.verbose);
    }
    std::optional<InputScript> script;
    if (!o.inputFile.empty()) {
        std::string error;
        script = InputScript::load(o.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
            return 2;
        }
    }
    for (const auto& dir : o.assetDirs) Assets::shared().addOverrideRoot(dir);

    Settings& settings = Settings::shared();
    if (dataDir.empty() || !settings.open(dataDir)) {
        std::fprintf(stderr, "brindlewick: cannot open the stored settings in \"%s\"\n", dataDir.c_str());
        return 2;
    }
    for (const auto& s : o.settings) applyOverride(settings, s);
    settings.flush();

    // A windowed game without --seed gets fresh platforms every run; every other run is repeatable.
    Random::seed(o.seed ? *o.seed : (window ? std::random_device{}() : 1u));
    if (!o.lang.empty()) DeviceLanguage::setOverride(o.lang);
    Audio::shared().setMuted(settings.getBool(kMutedKey));
    // a player who muted the game last time should not take the silence for a fault
    if (window && Audio::shared().isMuted())
        std::fprintf(stderr, "brindlewick: the sound is muted (M turns it back on)\n");
    Audio::shared().start(!window);

    Director* director = Director::getInstance();
    if (o.headless) {
        director->setView(std::make_unique<HeadlessView>(o.width ? o.width : 852, o.height ? o.height : 1136));
    } else {
        SdlPlatformOptions platform;
        platform.width = o.width;
        platform.height = o.height;
        platform.offscreen = offscreen;
        installSdlPlatform(platform);
    }
    if (o.traceScenes) {
        director->setSceneChangeObserver([director](Scene* scene) {
            std::printf("[scene] %s t=%s\n", scene->getName().c_str(), formatSeconds(director->getTotalTime()).c_str());
            std::fflush(stdout);
        });
    }
    if (hooks.beforeLaunch) hooks.beforeLaunch(o);

    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
        logError("brindlewick: the application did not launch");
        return 1;
    }
    if (!o.scene.empty()) {
        Scene* scene = SceneRegistry::create(o.scene);
        if (!scene) {
            std::string known;
            for (const auto& n : SceneRegistry::names()) known += " " + n;
            std::fprintf(stderr, "brindlewick: no scene named \"%s\" (known:%s)\n", o.scene.c_str(), known.c_str());
            return 2;
        }
        director->replaceScene(scene);
    }

    std::optional<long long> limit;
    if (o.frames) limit = *o.frames;
    if (o.seconds) limit = framesFor(*o.seconds);
    const long long shotFrame = framesFor(o.screenshotAt);
    const long long shotEvery = o.screenshotEvery > 0 ? std::max(1LL, framesFor(o.screenshotEvery)) : 0;
    if (shotEvery) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir.empty() ? "." : o.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "brindlewick: --screenshot-dir %s: %s\n", o.screenshotDir.c_str(), ec.message().c_str());
            return 2;
        }
    }

    std::vector<ViewEvent> events;
    long long frame = 0;
    int exitCode = 0;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 clockStart = SDL_GetPerformanceCounter();
    long long clockFrame = 0;
    bool quit = false;
    FrameStats stats;
    double lastCpu = 0;
    if (o.stats && director->getView() && director->getView()->renderer())
        director->getView()->renderer()->setCountFill(true);
    while (!quit && !(limit && frame >= *limit)) {
        View* view = director->getView();
        if (view) {
            events.clear();
            view->pollEvents(events);
            for (const auto& e : events) {
                if (quit) break;
                switch (e.type) {
                case ViewEvent::Type::Quit: quit = true; break;
                case ViewEvent::Type::Back: quit = backKeyQuits(); break;
                case ViewEvent::Type::Background:
                    app.applicationDidEnterBackground();
                    settings.flushIfDirty();
                    break;
                case ViewEvent::Type::Foreground: app.applicationWillEnterForeground(); break;
                case ViewEvent::Type::TouchBegan:
                    director->getEventDispatcher()->dispatchTouchBegan(director->convertFrameToDesign(e.x, e.y));
                    break;
                case ViewEvent::Type::TouchMoved:
                    director->getEventDispatcher()->dispatchTouchMoved(director->convertFrameToDesign(e.x, e.y));
                    break;
                case ViewEvent::Type::TouchEnded:
                    director->getEventDispatcher()->dispatchTouchEnded(director->convertFrameToDesign(e.x, e.y));
                    break;
                case ViewEvent::Type::Acceleration:
                    director->getEventDispatcher()->dispatchAcceleration(e.ax, e.ay, e.az);
                    break;
                case ViewEvent::Type::Mute: toggleMute(settings); break;
                case ViewEvent::Type::Resized: break;
                }
            }
            if (quit) break;
        }

        const double now = frame * kStep;
        if (script) {
            for (const auto& e : script->take(now))
                if (dispatchScripted(e)) {
                    quit = true;
                    break;
                }
            if (quit) break;
        }
        if (hooks.beforeStep) hooks.beforeStep(now);
        director->mainLoop(static_cast<float>(kStep));
        ++frame;
        if (o.stats) {
            // frame to frame: the rasteriser's threads may finish a frame's work after the loop
            const double cpu = processCpuMs();
            if (frame > 1) stats.add(view, cpu - lastCpu, now + kStep);
            lastCpu = cpu;
        }
        settings.flushIfDirty();

        if (view && !o.screenshot.empty() && frame >= shotFrame) {
            if (!view->saveScreenshot(o.screenshot)) {
                std::fprintf(stderr, "brindlewick: could not write the screenshot %s\n", o.screenshot.c_str());
                exitCode = 1;
            }
            break;
        }
        if (view && shotEvery && frame % shotEvery == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "/shot-%06lld.png", frame / shotEvery);
            view->saveScreenshot((o.screenshotDir.empty() ? "." : o.screenshotDir) + name);
        }
        if (hooks.finished && hooks.finished()) break;

        // a window, and an offscreen run that shows the game by screenshots, keep to real time
        if (view && (window || shotEvery)) {
            view->present();
            // Pace the fixed steps to real time; after a long stall (a drag of the window, a
            // debugger) start counting afresh instead of racing to catch up.
            ++clockFrame;
            const double due = clockFrame * kStep;
            const double elapsed = double(SDL_GetPerformanceCounter() - clockStart) / double(ticksPerSecond);
            if (elapsed < due) SDL_Delay(static_cast<Uint32>((due - elapsed) * 1000.0));
            else if (elapsed - due > 0.25) {
                clockStart = SDL_GetPerformanceCounter();
                clockFrame = 0;
            }
        }
    }

    // a store that could not be written fails the run: its changes would be lost without a word
    const bool saved = settings.flush();
    if (o.dumpSettings) {
        for (const auto& entry : settings.keys()) std::printf("%s\n", Settings::formatEntry(entry).c_str());
        std::fflush(stdout);
    }
    Director::end();
    Audio::shared().shutdown();
    if (!saved) {
        std::fprintf(stderr, "brindlewick: the stored settings could not be written in \"%s\"; this run's changes are not on disk\n",
                     dataDir.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

} // namespace stage
