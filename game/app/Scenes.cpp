/*
 * Keeps one table from scene names to factories, which serves both direct creation by name and the
 * runner's scene registry.
 */
#include "game/app/Scenes.h"

#include "game/app/ActorsShowcase.h"
#include "game/app/Loading.h"
#include "game/app/StandIn.h"
#include "game/chapter/MainGame.h"
#include "stage/app/SceneRegistry.h"
#include "stage/util/Log.h"

std::map<std::string, std::function<stage::Scene*()>> gameScenes() {
    return {
        {loadingSceneName, [] { return Loading::createScene(); }},
        {titleSceneName, [] { return StandIn::createScene(titleSceneName); }},
        {tutorialSceneName, [] { return StandIn::createScene(tutorialSceneName); }},
        {actorsSceneName, [] { return ActorsShowcase::createScene(); }},
        {chapterSceneName, [] { return MainGame::createScene(); }},
    };
}

stage::Scene* createGameScene(const std::string& name) {
    // The table is built anew on each call, so this local copy has to live as long as `found`,
    // which points into it.
    const auto scenes = gameScenes();
    const auto found = scenes.find(name);
    if (found == scenes.end()) {
        stage::log("scenes: no scene named \"%s\"", name.c_str());
        return nullptr;
    }
    // The scene is built only here; looking up a name creates nothing.
    return found->second();
}

void registerGameScenes() {
    for (auto& [name, factory] : gameScenes())
        stage::SceneRegistry::add(name, factory);
}
