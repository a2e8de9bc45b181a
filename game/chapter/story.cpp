#include "game/chapter/MainGame.h"

// The story main line, the set pieces and the flying chapters come with their own issues.
void MainGame::littleCG() {}

void MainGame::mainLineUpdate(float) {}

void MainGame::flyUpdate(float) {}
