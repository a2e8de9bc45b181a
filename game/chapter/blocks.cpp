#include "game/chapter/MainGame.h"

// Road blocks and characters from the chapter setting file come with their own issue.
void MainGame::createRoadBlock() {}
