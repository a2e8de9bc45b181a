/*
 * Registers the actors showcase under `actorsSceneName` with a lambda that creates it.
 */
#include "game/dev/DevScenes.h"

#include "game/dev/ActorsShowcase.h"
#include "stage/app/SceneRegistry.h"

void registerDevScenes() {
    stage::SceneRegistry::add(actorsSceneName, [] { return ActorsShowcase::createScene(); });
}
