/*
 * Connects the application's life cycle to the shared Director: launch gives it a view, a
 * resolution and the first scene, and the two background callbacks stop and restart its animation.
 */
#include "game/app/GameApplication.h"

#include "game/app/Loading.h"
#include "stage/director/Director.h"
#include "stage/platform/View.h"
#include "stage/scene/Scene.h"
#include "stage/util/Log.h"

void GameApplication::initGLContextAttrs() {
    stage::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = stage::Director::getInstance();
    if (!director->getView())
        director->setView(stage::View::create(viewTitle));
    // The height stays at 1136 and the visible width follows the screen. A 1080 x 2400 screen
    // would show only 1136 x 1080 / 2400 = 511 units across, so the minimum of 640 set next takes
    // over there.
    director->setDesignResolutionSize(designWidth, designHeight, stage::ResolutionPolicy::FixedHeight);
    director->setMinVisibleWidth(narrowestWidth);

    auto* scene = Loading::createScene();
    if (!scene) {
        // Reporting success here would leave the player in front of an empty screen.
        stage::log("GameApplication: the loading scene could not be built");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    stage::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    stage::Director::getInstance()->startAnimation();
}
