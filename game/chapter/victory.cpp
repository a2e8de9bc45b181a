#include "game/chapter/MainGame.h"
#include "stage/util/Log.h"

// The victory sequence comes with its own issue; until then its buttons say so in the log.
void MainGame::congratulations() {}

void MainGame::menuNextCallback(stage::Ref*) {
    stage::log("next: the victory rules are not built yet");
}

void MainGame::menuAwardBtnCallback(stage::Ref*) {
    stage::log("award: the victory rules are not built yet");
}

void MainGame::jumpNewLevel(stage::Node* veil) {
    stage::log("jump new level: the victory rules are not built yet");
    remove(veil);
}
