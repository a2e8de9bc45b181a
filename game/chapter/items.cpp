#include "game/chapter/MainGame.h"
#include "stage/util/Log.h"

// The particle powers come with their own issue.
void MainGame::particleCreate() {}

void MainGame::menuParticleCallback(stage::Ref*) {
    stage::log("particle choice: the powers are not built yet");
}
