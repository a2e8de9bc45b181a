/*
 * Maps each scene name to a function that builds the scene. createGameScene looks one up and runs
 * it at once, while registerGameScenes hands them all to the registry. Calling gameScenes itself
 * builds no scene and loads no sheet, because that work sits inside the lambdas.
 */
#include "game/app/GameScenes.h"

#include "game/app/Loading.h"
#include "game/app/LoadingAssets.h"
#include "game/chapter/MainGame.h"
#include "game/menus/Level.h"
#include "game/menus/LevelsGame.h"
#include "game/menus/StartGame.h"
#include "game/tutorial/First.h"
#include "game/tutorial/FirstPlay.h"
#include "stage/app/SceneRegistry.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/util/Log.h"

namespace {

// A chapter opened by name skips the loading scene: it loads the sheets that scene would have.
void loadMissingSheets() {
    auto& frames = stage::SpriteFrameCache::getInstance();
    // Sheets the cache already holds are skipped, so the hand-over from the loading scene does not
    // load them a second time.
    for (auto sheet : loadingAssets::sheets)
        if (!frames.isSpriteFramesWithFileLoaded(std::string(sheet)))
            frames.addSpriteFramesWithFile(std::string(sheet));
}

} // namespace

std::map<std::string, std::function<stage::Scene*()>> gameScenes() {
    // The loading scene's entry has no loadMissingSheets call, as Loading::init goes through the
    // same list itself.
    return {
        {loadingSceneName, [] { return Loading::createScene(); }},
        {titleSceneName,
         [] {
             loadMissingSheets();
             return StartGame::createScene();
         }},
        {levelsSceneName,
         [] {
             loadMissingSheets();
             return Level::createScene();
         }},
        {tutorialSceneName,
         [] {
             loadMissingSheets();
             return FirstPlay::createScene();
         }},
        {chaptersSceneName,
         [] {
             loadMissingSheets();
             return LevelsGame::createScene();
         }},
        {chapterSceneName,
         [] {
             loadMissingSheets();
             return MainGame::createScene();
         }},
        {interludeSceneName,
         [] {
             loadMissingSheets();
             return First::createScene();
         }},
    };
}

stage::Scene* createGameScene(const std::string& name) {
    const auto scenes = gameScenes();
    const auto found = scenes.find(name);
    // An unknown name gives null, but a known one can too when its factory fails, so callers must
    // check the result either way.
    if (found == scenes.end()) {
        stage::log("scenes: no scene named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second();
}

void registerGameScenes() {
    for (auto& [name, factory] : gameScenes())
        stage::SceneRegistry::add(name, factory);
}
