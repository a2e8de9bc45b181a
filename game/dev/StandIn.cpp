/*
 * Builds a placeholder scene whose only content is a layer with the scene's name as a caption, so
 * navigation to that name still has something to show.
 */
#include "game/dev/StandIn.h"

#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Scene.h"
#include "stage/text/Label.h"

stage::Scene* StandIn::createScene(const std::string& name) {
    auto* layer = StandIn::create(name);
    auto* scene = layer ? stage::Scene::create() : nullptr;
    // Covers both failures, since no scene is created when the layer is null.
    if (!scene)
        return nullptr;
    scene->setName(name);
    scene->addChild(layer);
    return scene;
}

StandIn* StandIn::create(const std::string& name) {
    return stage::createWithInit<StandIn>(name);
}

bool StandIn::init(const std::string& name) {
    if (!Layer::init())
        return false;
    // The caption is optional: without a label the layer stays blank but init still succeeds.
    if (auto* caption = stage::Label::createWithSystemFont(name, "Arial", 40)) {
        caption->setPosition(stage::ScreenAnchors::center());
        addChild(caption, 1);
    }
    return true;
}
