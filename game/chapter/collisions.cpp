#include "game/chapter/MainGame.h"

// The contact rules come with their own issue.
void MainGame::crushUpdate(float) {}

void MainGame::BKnpcCrush() {}
