#include "stage/director/Director.h"

#include "stage/actions/ActionManager.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/base/CoreLog.h"
#include "stage/director/TransitionScene.h"
#include "stage/input/EventDispatcher.h"
#include "stage/platform/View.h"
#include "stage/render/Renderer.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"

#include <algorithm>

namespace stage {

namespace {
Director* gDirector = nullptr;

// A new object starts with one reference; the RefPtr adds a second and the release drops the
// first, so the object goes when the last RefPtr does.
template <class T> RefPtr<T> adopt(T* fresh) {
    RefPtr<T> p(fresh);
    fresh->release(); // the RefPtr holds the only reference now
    return p;
}
} // namespace

Director* Director::getInstance() {
    if (!gDirector) {
        gDirector = new Director();
        // The pointer is stored before this call, so anything in reset that asks for the director
        // gets this one instead of building a second.
        gDirector->reset();
    }
    return gDirector;
}

void Director::resetForTests() {
    Director* d = getInstance();
    // Must come before reset: scenes still need the old managers while they exit, as a running
    // transition does to turn the event dispatcher back on.
    d->teardown();
    d->reset();
}

Director::Director() = default;

Director::~Director() = default;

void Director::teardown() {
    nextScene_ = nullptr;
    // The local reference keeps the scene alive through its callbacks, and runningScene_ stays set
    // until they are done.
    if (RefPtr<Scene> old = runningScene_) {
        old->exitTransitionDidStartTree();
        old->exitTree();
        old->cleanup();
        runningScene_ = nullptr;
    }
    observer_ = nullptr;
    // Pooled objects are let go while the old view and managers still exist; reset replaces those
    // next.
    AutoreleasePool::getInstance().clear();
}

void Director::reset() {
    view_.reset();
    designSize_ = Size(852, 1136);
    // Frame and design size start equal, so the scale is 1 until a view or another size is set.
    frameSize_ = designSize_;
    policy_ = ResolutionPolicy::FixedHeight;
    minVisibleWidth_ = 0;
    scheduler_ = adopt(new Scheduler());
    actionManager_ = adopt(new ActionManager());
    eventDispatcher_ = adopt(new EventDispatcher());
    ActionManager* actions = actionManager_.get();
    // Actions advance as a client of the scheduler and so get its time-scaled dt. The lambda holds
    // a bare pointer, so the manager must outlive this scheduler's updates.
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPrioritySystem, false);
    animating_ = true;
    inStep_ = false;
    totalTime_ = 0;
    totalFrames_ = 0;
    deltaTime_ = 0;
}

// --- view and resolution ------------------------------------------------------------------------

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
}

void Director::setFrameSize(const Size& pixels) {
    // A zero side could make the scale 0, and frameRectInDesign divides by the scale.
    if (pixels.width <= 0 || pixels.height <= 0) {
        coreLog("setFrameSize: " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                " is not a frame size; kept the old one");
        return;
    }
    frameSize_ = pixels;
}

Size Director::getFrameSize() const {
    // A view reporting an empty size is passed over for the stored size, which keeps the scale
    // above 0.
    if (view_) {
        Size s(view_->frameWidth(), view_->frameHeight());
        if (s.width > 0 && s.height > 0)
            return s;
    }
    return frameSize_;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The design sides are divisors in getFrameScale, so neither may be 0.
    if (width <= 0 || height <= 0) {
        coreLog("setDesignResolutionSize: " + std::to_string(width) + " x " + std::to_string(height) +
                " refused; kept the old design size");
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
}

void Director::setMinVisibleWidth(float units) {
    if (units < 0) {
        coreLog("setMinVisibleWidth: " + std::to_string(units) + " refused; kept " +
                std::to_string(minVisibleWidth_));
        return;
    }
    minVisibleWidth_ = units;
}

float Director::getFrameScale() const {
    Size f = getFrameSize();
    switch (policy_) {
    case ResolutionPolicy::FixedHeight: {
        float scale = f.height / designSize_.height;
        // A 1080 x 2272 frame on the 852 x 1136 design has scale 2 and shows 540 units of width.
        // With a minimum of 675 the scale drops to 1080 / 675 = 1.6, and the frame then covers
        // 1420 units of height, more than the design has.
        if (minVisibleWidth_ > 0 && f.width / scale < minVisibleWidth_)
            scale = f.width / minVisibleWidth_; // too tall: the band's width fills the frame's
        return scale;
    }
    case ResolutionPolicy::FixedWidth:
        return f.width / designSize_.width;
    case ResolutionPolicy::ShowAll:
        break;
    }
    // The smaller ratio lets both sides fit: a 1704 x 1136 frame on an 852 x 1136 design gives
    // min(2, 1) = 1.
    return std::min(f.width / designSize_.width, f.height / designSize_.height);
}

namespace {
// The design-space rectangle the whole frame covers: centred on the design area.
Rect frameRectInDesign(const Size& frame, const Size& design, float scale) {
    Size s(frame.width / scale, frame.height / scale);
    // The origin is negative on an axis where the frame covers more than the design. At scale 1.6,
    // a 1080 x 2272 frame covers 675 x 1420 units, so x is (852 - 675) / 2 = 88.5 and y is -142.
    return Rect((design.width - s.width) / 2, (design.height - s.height) / 2, s.width, s.height);
}
} // namespace

Rect Director::getVisibleRect() const {
    Rect r = frameRectInDesign(getFrameSize(), designSize_, getFrameScale());
    if (policy_ == ResolutionPolicy::ShowAll)
        return Rect(0, 0, designSize_.width, designSize_.height);
    return r; // a frame taller than the narrowest width shows rows below 0 and above the design
}

Vec2 Director::convertFrameToDesign(float px, float py) const {
    Size f = getFrameSize();
    float scale = getFrameScale();
    // The whole frame's rectangle is used, not the visible one, so points on the bars map too. At
    // scale 1.6 the top-left pixel of a 1080 x 2272 frame becomes (88.5, -142 + 1420 = 1278),
    // above the design's 1136.
    Rect r = frameRectInDesign(f, designSize_, scale);
    return {r.origin.x + px / scale, r.origin.y + (f.height - py) / scale};
}

Vec2 Director::convertDesignToFrame(const Vec2& design) const {
    Size f = getFrameSize();
    float scale = getFrameScale();
    // Undoes convertFrameToDesign, so both need the same rectangle and scale. In a 1080 x 2272
    // frame at scale 1.6, design point (88.5, 1136) gives x = 0 and y = 2272 - 1278 * 1.6 = 227.2,
    // the lower edge of the top bar.
    Rect r = frameRectInDesign(f, designSize_, scale);
    return {(design.x - r.origin.x) * scale, f.height - (design.y - r.origin.y) * scale};
}

// --- scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        coreLog("runWithScene: null scene refused");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    // A transition run first has no scene to leave. The finish callback and the observer wait for
    // its in scene, which swapScene announces after the hand-over.
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    if (transition)
        transition->setOutScene(nullptr);
    scene->enterTree();
    if (!transition) {
        scene->enterTransitionDidFinishTree();
        notifySceneChange(scene);
    }
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        coreLog("replaceScene: null scene refused");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    if (nextScene_ && nextScene_.get() != scene) {
        // A scene replaced before it ever ran never enters or exits: what it scheduled or set
        // running while it was built would keep it (and its children) alive for good.
        RefPtr<Scene> dropped = std::move(nextScene_);
        dropped->cleanup();
    }
    nextScene_ = scene;
    // The scene on its way out takes no more touches: a second tap on the button that left it
    // (a double tap, two taps in one frame) would build the next scene twice and run its set-up
    // twice. The swap, or the transition that follows, gives input back.
    eventDispatcher_->setEnabled(false);
}

void Director::notifySceneChange(Scene* scene) {
    if (observer_)
        observer_(scene);
}

void Director::swapScene() {
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_ = nullptr;
    // input again for the scene that now runs; a transition entering below turns it off for its run
    eventDispatcher_->setEnabled(true);
    RefPtr<Scene> old = runningScene_;
    if (!next || next == old)
        return;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* newTransition = dynamic_cast<TransitionScene*>(next.get());

    if (oldTransition && oldTransition->isFinished() && next == oldTransition->getInScene()) {
        // The in scene has been running inside the transition: it must not enter again.
        oldTransition->finishHandOver();
        runningScene_ = next;
        oldTransition->exitTree();
        oldTransition->cleanup();
        next->enterTransitionDidFinishTree();
        notifySceneChange(next.get());
        return;
    }
    if (newTransition) {
        // The old scene keeps running inside the transition until it ends.
        runningScene_ = next;
        newTransition->setOutScene(old.get());
        next->enterTree();
        return;
    }
    if (old) {
        old->exitTransitionDidStartTree();
        old->exitTree();
        old->cleanup();
    }
    runningScene_ = next;
    next->enterTree();
    next->enterTransitionDidFinishTree();
    notifySceneChange(next.get());
}

// --- main loop ----------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (animating_) {
        // A request left from outside the step is applied now, so the new scene gets this step's
        // update.
        if (nextScene_)
            swapScene();
        inStep_ = true;
        deltaTime_ = dt;
        // The counters move before the update, so scheduled callbacks see totals that include the
        // current step.
        totalTime_ += dt;
        ++totalFrames_;
        // Keeps the scheduler alive through its own update even if a callback resets the director
        // and replaces scheduler_.
        RefPtr<Scheduler> scheduler = scheduler_;
        scheduler->update(dt);
        inStep_ = false;
        // Requests made during the update are applied once it has returned, and the new scene is
        // drawn in this same frame.
        if (nextScene_)
            swapScene();
        drawScene();
    }
    // Runs while the animation is stopped too, so autoreleased objects do not pile up. Coming
    // after the drawing, it lets pooled objects last the whole step.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!view_)
        return;
    if (Renderer* r = view_->renderer())
        drawScene(*r);
}

void Director::drawScene(Renderer& renderer) {
    // The surface shows the frame's rectangle of design space. Under ShowAll the scene is drawn
    // across all of it (the bars beside the design area show the scene's spill or the clear colour);
    // otherwise the visible rectangle is the frame's.
    Rect frame = frameRectInDesign(getFrameSize(), designSize_, getFrameScale());
    Rect drawn = policy_ == ResolutionPolicy::ShowAll ? frame : getVisibleRect();
    Renderer::FrameSetup setup;
    setup.left = drawn.origin.x;
    setup.bottom = drawn.origin.y;
    setup.width = drawn.size.width;
    setup.height = drawn.size.height;
    // The area is the drawn part as fractions of the frame. A frame from y = -142, 1420 high, with
    // a band from 0, 1136 high, gives areaY = 142 / 1420 = 0.1 and areaHeight = 0.8. An empty
    // frame skips the divisions.
    if (frame.size.width > 0 && frame.size.height > 0) {
        setup.areaX = (drawn.origin.x - frame.origin.x) / frame.size.width;
        setup.areaY = (drawn.origin.y - frame.origin.y) / frame.size.height;
        setup.areaWidth = drawn.size.width / frame.size.width;
        setup.areaHeight = drawn.size.height / frame.size.height;
    }
    renderer.beginFrame(setup);
    // Held so that a change of running scene during the visit cannot free the scene being drawn.
    if (RefPtr<Scene> scene = runningScene_)
        scene->visit(renderer, AffineTransform::IDENTITY, false);
    renderer.endFrame();
}

} // namespace stage
