/*
 * Takes its size from the director once, at init; the middle anchor then serves turning and
 * scaling, not placement.
 */
#include "stage/scene/Layer.h"

#include "stage/director/Director.h"

namespace stage {

Layer* Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace stage
