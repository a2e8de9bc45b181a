#include "game/chapter/MainGame.h"

// The particle powers come with their own issue.
void MainGame::particleCreate() {}
