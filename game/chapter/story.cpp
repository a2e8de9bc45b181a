#include "game/chapter/MainGame.h"
#include "stage/util/Log.h"

// The story main line, the set pieces and the flying chapters come with their own issues.
void MainGame::littleCG() {}

void MainGame::mainLineUpdate(float) {}

void MainGame::flyUpdate(float) {}

void MainGame::performanceLoading() {
    stage::log("performance: the story set pieces are not built yet");
    performanceDone = true;
}

void MainGame::blackHole() {
    stage::log("black hole: the story set pieces are not built yet");
    performanceDone = true;
}
