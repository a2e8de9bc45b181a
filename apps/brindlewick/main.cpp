// The desktop entry point: parses the command line and hands the game to the runner.
#include "game/app/AssetNames.h"
#include "game/app/GameApplication.h"
#include "game/app/Scenes.h"
#include "stage/app/RunOptions.h"
#include "stage/app/Runner.h"
#include "stage/app/SceneRegistry.h"
#include "stage/data/Assets.h"
#include "stage/samples/DemoScene.h"
#include "stage/samples/Gallery.h"

#include <cstdio>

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
        for (const auto& [kind, name] : assetNames()) std::printf("%s %s\n", kind.c_str(), name.c_str());
    };
    GameApplication app;
    return stage::runApplication(app, *options, hooks);
}
