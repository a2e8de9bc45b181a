#include "stage/samples/Gallery.h"

#include "stage/scene/Layer.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

namespace stage {

Scene* Gallery::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    scene->setName("gallery");
    Layer* layer = Layer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    return scene;
}

void Gallery::addSprites(Node*, float, float) {}
void Gallery::addEdgeOnSpin(Node*, float, float) {}
void Gallery::addClipping(Node*, float, float) {}
void Gallery::addProgressBar(Node*, float, float) {}
void Gallery::addNinePatch(Node*, float, float) {}
void Gallery::addGreyShader(Node*, float, float) {}
void Gallery::addLayerColor(Node*, float, float) {}
void Gallery::addDrawNode(Node*, float, float) {}
void Gallery::addSheetFrames(Node*, float, float) {}

// ---- text engineer's sections (labels in ten languages, a digit label, particles, menu buttons)
// ---- live in GalleryText.cpp.

} // namespace stage
