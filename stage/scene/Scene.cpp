/*
 * Sets up a scene node whose size is read once from the director, which must know its window size
 * by then.
 */
#include "stage/scene/Scene.h"

#include "stage/director/Director.h"

namespace stage {

Scene* Scene::create() {
    return createWithInit<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace stage
