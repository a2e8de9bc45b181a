/*
 * Keeps an outgoing and an incoming scene going side by side for a set time, as a scene of its
 * own. onEnter turns event dispatch off and enters the in scene; update advances the clock, feeds
 * onProgress and at the end asks the director for the in scene. The director then calls
 * finishHandOver, exitTree and cleanup in that order, and handedOver_ tells the last two to leave
 * the scenes alone.
 */
#include "stage/director/TransitionScene.h"

#include "stage/base/CoreLog.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"

#include <algorithm>

namespace stage {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    return createWithInit<TransitionScene>(duration, inScene);
}

bool TransitionScene::init(float duration, Scene* inScene) {
    if (!inScene) {
        coreLog("transition: null scene to show refused");
        return false;
    }
    // onEnter enters this scene itself, so it must not have been entered or placed elsewhere.
    if (inScene->isRunning() || inScene->getParent()) {
        coreLog("transition: the scene to show is already running or placed; refused");
        return false;
    }
    if (!Scene::init())
        return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = inScene;
    return true;
}

float TransitionScene::progress() const {
    // With no duration there is no ratio to form. update sets elapsed_ back to 0 at the end, so
    // finished_ has to be tested as well.
    if (duration_ <= 0)
        return elapsed_ > 0 || finished_ ? 1.0f : 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::setOutScene(Scene* outScene) {
    outScene_ = outScene;
}

void TransitionScene::onEnter() {
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (outScene_)
        outScene_->exitTransitionDidStartTree();
    inScene_->enterTree();
    // Sets the starting state now, so a draw before the first update already shows it.
    onProgress(0);
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (!handedOver_) {
        // Replaced before it ended: both scenes leave with it.
        if (inScene_)
            inScene_->exitTree();
        if (outScene_)
            outScene_->exitTree();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!handedOver_) {
        if (inScene_)
            inScene_->cleanup();
        if (outScene_)
            outScene_->cleanup();
    }
}

void TransitionScene::update(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    // The margin absorbs rounding in the summed steps: half a second at 1/60 ends on step 30 even
    // if the sum falls just short of 0.5.
    if (elapsed_ + 1e-4 >= duration_) {
        elapsed_ = duration_;
        finished_ = true;
        onProgress(1);
        unscheduleUpdate();
        // This only queues the swap, which comes after the scheduler's update; finished_ is
        // already set, as swapScene requires for a hand-over.
        Director::getInstance()->replaceScene(inScene_.get());
        return;
    }
    onProgress(progress());
}

void TransitionScene::finishHandOver() {
    // Runs while outScene_ is still set, so a subclass can restore both scenes.
    onFinish();
    handedOver_ = true;
    if (RefPtr<Scene> out = outScene_) {
        outScene_ = nullptr;
        out->exitTree();
        out->cleanup();
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible())
        return;
    RefPtr<Node> keep(this);
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    // The out scene is drawn first, so the in scene lies over it.
    if (RefPtr<Scene> out = outScene_)
        out->visit(renderer, world, true);
    if (RefPtr<Scene> in = inScene_)
        in->visit(renderer, world, true);
}

} // namespace stage
