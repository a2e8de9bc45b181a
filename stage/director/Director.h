#pragma once

#include "stage/base/Rect.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"

#include <functional>
#include <memory>

namespace stage {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

/// How the design area maps onto the frame.
enum class ResolutionPolicy {
    /// Whole design height shown; the visible width follows the frame's aspect ratio, centred on the
    /// design area. With a narrowest visible width set (`Director::setMinVisibleWidth`), a frame
    /// taller than that shows exactly that width across the frame and more than the design height:
    /// the visible rectangle reaches below 0 and above the design height by the same amount.
    FixedHeight,
    /// Whole design width shown; the visible height follows the frame, centred.
    FixedWidth,
    /// The whole design area, uniformly scaled to fit (bars on two sides).
    ShowAll,
};

/// The one director: runs the scene, owns the scheduler, the action manager, the event dispatcher and
/// the view, and maps the frame onto the design resolution.
///
/// Scene changes: `runWithScene` starts the first scene at once. `replaceScene` takes effect at a safe
/// point of `mainLoop` (before the scheduler runs when asked from outside a step, after it when asked
/// during one): the old scene exits, is cleaned up and released, the new one enters. A transition is
/// a scene too; while it runs both scenes are in it.
///
/// The main loop is fixed-step and reads no clock: the platform calls `mainLoop(1/60)` once per frame.
class Director {
  public:
    /// The director; created on first use and never destroyed.
    static Director* getInstance();
    /// Tears everything down to a fresh director (scene exited, scheduler, actions, listeners, view,
    /// design resolution, time and observer reset) so each test starts clean.
    static void resetForTests();
    /// Ends the game: the running scene exits and is released, then the view goes, so every
    /// texture and program is gone before the platform shuts video and sound down. The director
    /// is left fresh, as after `resetForTests`.
    static void end() { resetForTests(); }

    // --- view and resolution --------------------------------------------------------------------
    /// Installs the view (owned). Its frame size is used from now on.
    void setView(std::unique_ptr<View> view);
    View* getView() const { return view_.get(); }
    /// The frame size in pixels used when no view is installed (default: the design size).
    void setFrameSize(const Size& pixels);
    /// Frame pixels: the view's size, else the size given to `setFrameSize`.
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// The design size (852 x 1136 for the game); scenes and layers take it as their content size.
    Size getWinSize() const { return designSize_; }
    /// Under FixedHeight, the narrowest the visible width may get (design units). A frame whose
    /// fixed-height width would be narrower is scaled to show `units` across its width; its height
    /// then shows the whole design height and more, centred on it (no bars: scenes draw the extra
    /// rows as they draw the rest). 0 (the default, and after a reset) lets the width follow the
    /// frame. A negative width is refused with a log line.
    void setMinVisibleWidth(float units);
    float getMinVisibleWidth() const { return minVisibleWidth_; }
    /// The part of the design space the frame shows, computed afresh from the current frame size
    /// (under ShowAll: the design area; the bars around it show nothing).
    Rect getVisibleRect() const;
    Size getVisibleSize() const { return getVisibleRect().size; }
    Vec2 getVisibleOrigin() const { return getVisibleRect().origin; }
    /// Frame pixels per design unit.
    float getFrameScale() const;
    /// Frame pixels (origin top-left, y down) -> design units (origin bottom-left, y up).
    Vec2 convertFrameToDesign(float px, float py) const;
    /// Design units -> frame pixels (origin top-left).
    Vec2 convertDesignToFrame(const Vec2& design) const;

    // --- scenes ---------------------------------------------------------------------------------
    /// Runs the first scene now (enter, then enter-transition-did-finish). With a scene already
    /// running it acts as `replaceScene`. Null is refused with a log line.
    void runWithScene(Scene* scene);
    /// Asks for `scene` (possibly a transition) to replace the running one at the next safe point.
    /// A second request in the same frame wins over the first. Null is refused with a log line.
    void replaceScene(Scene* scene);
    /// The running scene (the transition itself while one runs), or null.
    Scene* getRunningScene() const { return runningScene_.get(); }
    /// Called with the new scene each time a scene (not a transition) becomes the running scene.
    void setSceneChangeObserver(std::function<void(Scene*)> observer) { observer_ = std::move(observer); }

    // --- main loop ------------------------------------------------------------------------------
    /// One fixed step: scene swap asked from outside, scheduler (time-scaled; runs the actions),
    /// scene swap asked during the step, drawing when the view has a renderer, end of frame for
    /// autoreleased objects. Does nothing while the animation is stopped.
    void mainLoop(float dt);
    /// Stops updates and drawing (background); `startAnimation` resumes.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Draws the running scene through the view's renderer; nothing without one.
    void drawScene();
    /// Draws the running scene through `renderer`.
    void drawScene(Renderer& renderer);

    /// Sum of all steps run (unscaled), seconds.
    double getTotalTime() const { return totalTime_; }
    /// Number of steps run.
    unsigned long long getTotalFrames() const { return totalFrames_; }
    /// The last step's unscaled dt.
    float getDeltaTime() const { return deltaTime_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

  private:
    Director();
    ~Director();
    void reset();
    void teardown();
    void swapScene();
    void notifySceneChange(Scene* scene);

    std::unique_ptr<View> view_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    float minVisibleWidth_ = 0;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::function<void(Scene*)> observer_;

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;

    bool animating_ = true;
    bool inStep_ = false;
    double totalTime_ = 0;
    unsigned long long totalFrames_ = 0;
    float deltaTime_ = 0;
};

} // namespace stage
