/*
 * Builds a scene with one layer that needs no images: an empty node moves by action while touches
 * are written to the log. createDemoScene makes the layer, and the layer's init sets up both the
 * motion and the listener. If the layer fails, the scene is still returned, just empty.
 */
#include "stage/samples/DemoScene.h"

#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/Touch.h"
#include "stage/input/TouchListener.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Scene.h"
#include "stage/util/Log.h"

namespace stage {

namespace {

class DemoLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        auto* bob = Node::create();
        bob->setPosition(426, 568);
        addChild(bob);
        // Both moves are relative and cancel out, so the node is back at its start after each
        // second and the loop does not drift.
        bob->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(0, 40)), MoveBy::create(0.5f, Vec2(0, -40)))));

        auto* listener = TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](Touch* t, Event*) {
            report("touch began at", t);
            return true;
        };
        listener->onTouchMoved = [](Touch* t, Event*) { report("touch moved to", t); };
        listener->onTouchEnded = [](Touch* t, Event*) { report("touch ended at", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

private:
    // Static, so the listener's lambdas capture nothing and hold no pointer to the layer.
    static void report(const char* what, Touch* t) {
        Vec2 p = t->getLocation();
        log("demo: %s (%g, %g) t=%g", what, p.x, p.y, Director::getInstance()->getTotalTime());
    }
};

} // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    scene->setName("demo");
    if (auto* layer = createWithInit<DemoLayer>()) scene->addChild(layer);
    return scene;
}

} // namespace stage
