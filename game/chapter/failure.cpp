#include "game/chapter/MainGame.h"

// Failure and relive come with their own issue.
void MainGame::reliveSchedule(int) {}

void MainGame::failCallback() {}

void MainGame::platformRestore() {}
