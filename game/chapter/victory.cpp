#include "game/chapter/MainGame.h"

// The victory sequence comes with its own issue.
void MainGame::congratulations() {}
