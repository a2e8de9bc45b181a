#include "game/chapter/MainGame.h"
#include "stage/menus/Menu.h"

// The head-up display is built by its own issue. Until then only the level-4 menu that the
// platform direction buttons go into is made here, in the play layer so that it scrolls with them.
void MainGame::menuCreate() {
    if (level == 4 && !platBtnMenu) {
        platBtnMenu = stage::Menu::create();
        platBtnMenu->setPosition(0, 0);
        playLayer->addChild(platBtnMenu, 49);
    }
}

void MainGame::pauseCallback() {}

void MainGame::helpPictrueDisplay() {}
