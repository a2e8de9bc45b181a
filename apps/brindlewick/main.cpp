// The desktop entry point: parses the command line and hands the game to the runner.
#include "game/app/AssetNames.h"
#include "game/app/Autoplay.h"
#include "game/app/GameApplication.h"
#include "game/app/Scenes.h"
#include "stage/app/RunOptions.h"
#include "stage/app/Runner.h"
#include "stage/app/SceneRegistry.h"
#include "stage/data/Assets.h"
#include "stage/samples/DemoScene.h"
#include "stage/samples/Gallery.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = stage::parseRunOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(stage::runOptionsHelp(), stdout);
        return 0;
    }

    stage::Assets::shared().setBaseRoot(stage::defaultAssetRoot(BRINDLEWICK_ASSET_ROOT));
    stage::SceneRegistry::add("demo", stage::createDemoScene);
    stage::SceneRegistry::add("gallery", stage::Gallery::createScene);
    registerGameScenes();

    stage::RunnerHooks hooks;
    hooks.listAssets = [] {
        for (const auto& [kind, name] : assetNames())
            std::printf("%s %s\n", kind.c_str(), name.c_str());
    };
    // the built-in player starts from the settings as the command line left them, before any scene
    std::unique_ptr<Autoplay> autoplay;
    if (options->autoplay) {
        autoplay = std::make_unique<Autoplay>(options->seed.value_or(1u));
        hooks.beforeLaunch = [&autoplay](const stage::RunOptions&) { autoplay->begin(); };
        hooks.beforeStep = [&autoplay](double) { autoplay->step(); };
        hooks.finished = [&autoplay] { return autoplay->finished(); };
    }
    GameApplication app;
    const int code = stage::runApplication(app, *options, hooks);
    // a chapter the player cannot climb fails the run, so content checks can rely on the exit code
    if (code == 0 && autoplay && autoplay->stuck())
        return 3;
    return code;
}
