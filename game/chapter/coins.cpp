#include "game/chapter/MainGame.h"

// Coins come with their own issue.
void MainGame::coinsCreate() {}

void MainGame::coinPickup() {}
