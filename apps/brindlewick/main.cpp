// The game's one entry point, on every platform (stage/app/EntryPoint.h): parses the command line
// (in the browser, the page's query turned into the same options) and hands the game to the runner.
#include "game/app/GameApplication.h"
#include "game/app/GameScenes.h"
#include "game/dev/AssetCatalog.h"
#include "game/dev/Autoplay.h"
#include "game/dev/DevScenes.h"
#include "game/dev/Playthrough.h"
#include "stage/app/EntryPoint.h"
#include "stage/app/RunOptions.h"
#include "stage/app/Runner.h"
#include "stage/app/SceneRegistry.h"
#include "stage/data/Assets.h"
#include "stage/samples/DemoScene.h"
#include "stage/samples/Gallery.h"
#include "stage/util/Log.h"
#include "stage/util/NumberText.h"

#include <cstdint>
#include <cstdio>
#if defined(__ANDROID__)
#include <android/log.h>
#endif
#include <memory>
#include <sstream>

namespace {

// The built-in player's own options, taken off the command line before the runner reads it:
// "--autoplay-holds 192,546" (the first presses' holds in frames, played as given) and
// "--autoplay-max-hold SECONDS" (the longest hold tried), "--autoplay-coarse" (holds in tenths of
// a second only), "--autoplay-trace" (the hero's path of every attempt).
struct AutoplayOptions {
    std::vector<int> holds;
    int maxHoldFrames = 0;
    bool coarse = false;
    bool trace = false;
    bool playthrough = false;
    std::vector<int> answers;
};

bool takeAutoplayOptions(std::vector<std::string>& args, AutoplayOptions& out, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--autoplay-coarse") {
            out.coarse = true;
            continue;
        }
        if (a == "--autoplay-trace") {
            out.trace = true;
            continue;
        }
        if (a == "--playthrough") {
            out.playthrough = true;
            continue;
        }
        if (a != "--autoplay-holds" && a != "--autoplay-max-hold" && a != "--answers") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + ": missing value";
            return false;
        }
        const std::string v = args[++i];
        if (a == "--autoplay-max-hold") {
            double seconds = 0;
            if (!stage::parseWholeNumber(v, seconds) || !(seconds > 0) || seconds > 600) {
                error = a + " " + v + ": not a number of seconds up to 600";
                return false;
            }
            out.maxHoldFrames = static_cast<int>(seconds * 60.0 + 0.5);
            continue;
        }
        std::stringstream list(v);
        std::string item;
        if (a == "--answers") {
            while (std::getline(list, item, ',')) {
                if (item == "1" || item == "first")
                    out.answers.push_back(1);
                else if (item == "2" || item == "second")
                    out.answers.push_back(2);
                else {
                    error = a + " " + v + ": not a list of 1/first and 2/second";
                    return false;
                }
            }
            continue;
        }
        while (std::getline(list, item, ',')) {
            std::int32_t frames = 0;
            if (!stage::parseWholeNumber(item, frames) || frames < 0 || frames > 36000) {
                error = a + " " + v + ": not a list of frame counts";
                return false;
            }
            out.holds.push_back(frames);
        }
    }
    args = rest;
    return true;
}

} // namespace

int main(int argc, char** argv) {
#if defined(__ANDROID__)
    __android_log_print(ANDROID_LOG_DEBUG, "main", "brindlewick native entry");
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    AutoplayOptions autoplayOptions;
    if (!takeAutoplayOptions(args, autoplayOptions, error)) {
        std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
        return 2;
    }
    auto options = stage::parseRunOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(stage::runOptionsHelp(), stdout);
        std::fputs("  --autoplay-holds LIST\n"
                   "                        the first presses' holds in frames (192,546), played as given\n"
                   "  --autoplay-max-hold S\n"
                   "                        the longest hold the built-in player tries, in seconds\n"
                   "  --autoplay-coarse     the built-in player tries holds in tenths of a second only\n"
                   "  --autoplay-trace      the built-in player prints the hero's path of every attempt\n"
                   "  --playthrough         a player for the whole game from the stored state, by touches\n"
                   "  --answers LIST        its answers to the questions met, in order (1,2,... or first,second)\n",
                   stdout);
        return 0;
    }

    stage::Assets::shared().setBaseRoot(stage::defaultAssetRoot(BRINDLEWICK_INSTALLED_ASSETS, BRINDLEWICK_BUILT_ASSETS));
    stage::SceneRegistry::add("demo", stage::createDemoScene);
    stage::SceneRegistry::add("gallery", stage::Gallery::createScene);
    registerGameScenes();
    registerDevScenes();

    stage::RunnerHooks hooks;
    hooks.listAssets = [] {
        for (const auto& [kind, name] : assetNames())
            std::printf("%s %s\n", kind.c_str(), name.c_str());
    };
    // the built-in player starts from the settings as the command line left them, before any scene
    std::unique_ptr<Autoplay> autoplay;
    long long steps = 0;
    // the tutorial is no chapter: its own player, the tutorial part of the whole-game player
    const bool tutorialAutoplay = options->autoplay && options->scene == tutorialSceneName;
    if (options->autoplay && !tutorialAutoplay) {
        autoplay = std::make_unique<Autoplay>(options->seed.value_or(1u), autoplayOptions.holds,
                                              autoplayOptions.maxHoldFrames, autoplayOptions.coarse);
        autoplay->setTraceHero(autoplayOptions.trace);
        hooks.beforeLaunch = [&autoplay](const stage::RunOptions&) { autoplay->begin(); };
        hooks.beforeStep = [&autoplay, &steps](double) {
            ++steps;
            autoplay->step();
        };
        // a screenshot asked for after the climb waits for its moment, and so does the list of the
        // texts shown at the end of a run of so many seconds: the victory goes on playing
        const double shotAt = !options->screenshot.empty() ? options->screenshotAt
                              : options->dumpTexts       ? options->seconds.value_or(0.0)
                                                         : 0.0;
        hooks.finished = [&autoplay, shotAt, &steps] { return autoplay->finished() && steps * (1.0 / 60) >= shotAt; };
    }
    std::unique_ptr<Playthrough> playthrough;
    if ((autoplayOptions.playthrough || tutorialAutoplay) && !autoplay) {
        playthrough = std::make_unique<Playthrough>(options->seed.value_or(1u), autoplayOptions.answers,
                                                    autoplayOptions.maxHoldFrames);
        if (tutorialAutoplay)
            playthrough->tutorialOnly();
        hooks.beforeStep = [&playthrough](double) { playthrough->step(); };
        hooks.finished = [&playthrough] { return playthrough->finished(); };
    }
    // the players retry a chapter thousands of times: their own lines tell the story, and the game's
    // trace of every attempt (formatted and written for nothing) slowed them down by a fifth
    if ((autoplay || playthrough) && !options->verbose)
        stage::Log::setTerminalLevel(stage::LogLevel::Warning);
    GameApplication app;
    const int code = stage::runApplication(app, *options, hooks);
    // a chapter the player cannot climb fails the run, so content checks can rely on the exit code
    if (code == 0 && ((autoplay && autoplay->stuck()) || (playthrough && playthrough->stuck())))
        return 3;
    return code;
}
