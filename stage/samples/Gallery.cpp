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

// ---- text engineer's sections: labels in ten languages (Arabic right to left), a digit label,
// ---- a particle effect, menu buttons in their three states. Fill these in.
void Gallery::addLabels(Node*, float, float) {}
void Gallery::addDigitLabel(Node*, float, float) {}
void Gallery::addParticles(Node*, float, float) {}
void Gallery::addMenuButtons(Node*, float, float) {}

} // namespace stage
