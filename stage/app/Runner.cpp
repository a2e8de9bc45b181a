#include "stage/app/Runner.h"

#include "stage/app/Application.h"
#include "stage/app/InputScript.h"
#include "stage/app/SceneRegistry.h"
#include "stage/app/TextReport.h"
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"
#include "stage/platform/WebPage.h"
#include "stage/render/Renderer.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/text/FontLibrary.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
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

/// A window keeps the whole trace in the log folder (the previous run's beside it) and prints only
/// warnings and errors, unless asked to be verbose; a terminal full of trace hides what went wrong.
void openWindowLog(const std::string& logDir, bool verbose) {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    // a phone has no terminal: its system log (the browser's console) keeps every line
    (void)logDir;
    (void)verbose;
#else
    namespace fs = std::filesystem;
    constexpr std::size_t kMaxLogBytes = 4 << 20;
    std::error_code ec;
    fs::create_directories(logDir, ec);
    const fs::path dir(logDir);
    if (!Log::openKeptFile((dir / "brindlewick.log").string(), (dir / "brindlewick.old.log").string(),
                           kMaxLogBytes))
        return; // the terminal keeps getting everything
    if (!verbose) Log::setTerminalLevel(LogLevel::Warning);
    std::fprintf(stderr, "brindlewick: the log is in %s%s\n", Log::filePath().c_str(),
                 verbose ? "" : " (the terminal shows only warnings and errors; --verbose shows all)");
#endif
}

/// Where a desktop keeps a program's logs: $XDG_STATE_HOME/brindlewick, by default
/// ~/.local/state/brindlewick; "" when there is no home to put it in.
std::string defaultLogDir() {
    namespace fs = std::filesystem;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && fs::path(state).is_absolute()) return (fs::path(state) / "brindlewick").string();
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return (fs::path(home) / ".local" / "state" / "brindlewick").string();
    return {};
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

/// The end of a run: the last write of the store, the settings dump, the engine's shutdown.
int finishRun(Settings& settings, const RunOptions& o, const std::string& dataDir, int exitCode) {
    // a store that could not be written fails the run: its changes would be lost without a word
    const bool saved = settings.flush();
    if (o.dumpSettings) {
        for (const auto& entry : settings.keys()) std::printf("%s\n", Settings::formatEntry(entry).c_str());
        std::fflush(stdout);
    }
    Director::end();
    Audio::shared().shutdown();
    // so does the log asked for (Log said what went wrong when it happened)
    if (!o.logFile.empty() && Log::fileFailed() && exitCode == 0) exitCode = 1;
    if (!saved) {
        std::fprintf(stderr, "brindlewick: the stored settings could not be written in \"%s\"; this run's changes are not on disk\n",
                     dataDir.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

/// Text from the fonts shipped in the assets ("fonts/fonts.txt" and its files) instead of the
/// system's. Without them the system's stay in use (where there are any), after one log line.
void useBundledFonts() {
    constexpr const char* kListing = "fonts/fonts.txt";
    std::string error;
    const auto path = Assets::shared().fullPath(kListing, error);
    const auto text = path ? Assets::shared().readText(kListing, error) : std::nullopt;
    if (!path || !text) {
        logError("text: no bundled fonts: %s", error.c_str());
        return;
    }
    FontLibrary::shared().useBundle(std::filesystem::path(*path).parent_path().string(), *text, *path);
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

std::string defaultAssetRoot(const char* installedRoot, const char* buildRoot) {
    if (const char* env = std::getenv("BRINDLEWICK_ASSETS"); env && *env) return env;
    namespace fs = std::filesystem;
    const fs::path installed(installedRoot);
    if (installed.is_absolute()) return installed.lexically_normal().string();
    char* basePath = SDL_GetBasePath();
    if (!basePath) return installed.string(); // no way to know where we are: relative to the working folder
    const fs::path base(basePath);
    SDL_free(basePath);
    std::error_code ec;
    // an installed game takes its installed assets, even while the build tree it came from is there
    const fs::path mine = (base / installed).lexically_normal();
    if (fs::is_directory(mine, ec)) return mine.string();
    // the build tree's asset root, seen from the build tree's runner only: an installed runner has no
    // build tree beside it, and its missing assets are then reported where they should have been
    if (buildRoot && *buildRoot) {
        const fs::path built = (base / buildRoot).lexically_normal();
        if (fs::is_directory(base / "CMakeFiles", ec) && fs::is_directory(built, ec)) return built.string();
    }
    return mine.string();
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
    } else if (window) {
        // the state folder, as a desktop keeps logs; a run given its own data folder keeps it there
        const std::string logDir = o.dataDir.empty() ? defaultLogDir() : o.dataDir;
        if (!logDir.empty()) openWindowLog(logDir, o.verbose);
        else if (!dataDir.empty()) openWindowLog(dataDir, o.verbose);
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
#ifdef STAGE_NO_FONTCONFIG
    useBundledFonts(); // nothing else knows where fonts are
#else
    if (o.bundledFonts) useBundledFonts();
#endif

    Settings& settings = Settings::shared();
    installWebPage(settings);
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
    bool shotTried = false;
    bool everyFailed = false;
    FrameStats stats;
    double lastCpu = 0;
    if (o.stats && director->getView() && director->getView()->renderer())
        director->getView()->renderer()->setCountFill(true);
    bool textsDumped = false;
    auto dumpTexts = [director] {
        for (const std::string& line : describeShownTexts(director->getRunningScene()))
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // a screenshot asked for and never written fails the run, as one that could not be written does
    auto noteMissedScreenshot = [&] {
        if (o.screenshot.empty() || shotTried) return;
        std::fprintf(stderr, "brindlewick: the run ended at %s s, before the screenshot's time (--at %s); no screenshot written\n",
                     formatSeconds(frame * kStep).c_str(), formatSeconds(o.screenshotAt).c_str());
        if (exitCode == 0) exitCode = 1;
    };
    // One fixed step of the game: input, the scripted input, the step itself, the store, the
    // screenshots. False once the run is over. The desktop loop and the browser's frame callback
    // both call it; nothing in it blocks or waits.
    auto step = [&]() -> bool {
        if (limit && frame >= *limit) return false;
        View* view = director->getView();
        if (view) {
            events.clear();
            view->pollEvents(events);
            bool quit = false;
            for (const auto& e : events) {
                if (quit) break;
                switch (e.type) {
                case ViewEvent::Type::Quit: quit = true; break;
                case ViewEvent::Type::Back: quit = backKeyQuits(); break;
                case ViewEvent::Type::Background:
                    app.applicationDidEnterBackground();
                    settings.flush(); // the system may end a game in the background: no waiting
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
            if (quit) return false;
        }

        const double now = frame * kStep;
        if (script) {
            for (const auto& e : script->take(now))
                if (dispatchScripted(e)) return false;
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
            shotTried = true;
            if (o.dumpTexts) {
                dumpTexts();
                textsDumped = true;
            }
            if (!view->saveScreenshot(o.screenshot)) {
                std::fprintf(stderr, "brindlewick: could not write the screenshot %s\n", o.screenshot.c_str());
                exitCode = 1;
            }
            return false;
        }
        if (view && shotEvery && frame % shotEvery == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "/shot-%06lld.png", frame / shotEvery);
            const std::string shot = (o.screenshotDir.empty() ? "." : o.screenshotDir) + name;
            if (!view->saveScreenshot(shot) && !everyFailed) {
                // the game goes on; the run fails at its end
                std::fprintf(stderr, "brindlewick: could not write the screenshot %s\n", shot.c_str());
                everyFailed = true;
                exitCode = 1;
            }
        }
        if (hooks.finished && hooks.finished()) return false;
        return true;
    };

    // a window, and an offscreen run that shows the game by screenshots, keep to real time
    const bool paced = window || shotEvery;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 clockStart = SDL_GetPerformanceCounter();
    long long clockFrame = 0;
    auto secondsSinceClockStart = [&] {
        return double(SDL_GetPerformanceCounter() - clockStart) / double(ticksPerSecond);
    };
    // after a long stall (a drag of the window, a debugger, a hidden tab) count afresh instead of
    // racing to catch up
    auto restartClockAfterStall = [&](double elapsed) {
        if (elapsed - clockFrame * kStep > 0.25) {
            clockStart = SDL_GetPerformanceCounter();
            clockFrame = 0;
        }
    };

#ifdef __EMSCRIPTEN__
    // The browser calls back once per shown frame; each call runs the steps that are due by then
    // (none on a fast screen between two steps, a few after a short stall) and returns at once.
    // The loop never returns here: the run's end is handled in the callback.
    struct BrowserLoop {
        std::function<bool()> frame;
    };
    static BrowserLoop browserLoop;
    browserLoop.frame = [&]() -> bool {
        if (!paced) return step();
        const double elapsed = secondsSinceClockStart();
        for (int due = 0; clockFrame * kStep <= elapsed && due < 4; ++due) {
            ++clockFrame;
            if (!step()) return false;
        }
        restartClockAfterStall(secondsSinceClockStart());
        if (View* view = director->getView()) view->present();
        return true;
    };
    auto finish = [&] {
        if (o.dumpTexts && !textsDumped)
            dumpTexts();
        noteMissedScreenshot();
        return finishRun(settings, o, dataDir, exitCode);
    };
    static std::function<int()> browserFinish;
    browserFinish = finish;
    emscripten_set_main_loop_arg(
        [](void*) {
            if (browserLoop.frame()) return;
            emscripten_cancel_main_loop();
            const int code = browserFinish();
            emscripten_force_exit(code);
        },
        nullptr, 0, 1);
    return 0;
#else
    while (step()) {
        View* view = director->getView();
        if (view && paced) {
            view->present();
            ++clockFrame;
            const double due = clockFrame * kStep;
            const double elapsed = secondsSinceClockStart();
            if (elapsed < due) SDL_Delay(static_cast<Uint32>((due - elapsed) * 1000.0));
            else restartClockAfterStall(elapsed);
        }
    }
    if (o.dumpTexts && !textsDumped)
        dumpTexts();
    noteMissedScreenshot();
    return finishRun(settings, o, dataDir, exitCode);
#endif
}

} // namespace stage
