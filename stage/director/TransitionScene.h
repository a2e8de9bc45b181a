#pragma once

#include "stage/base/RefPtr.h"
#include "stage/scene/Scene.h"

namespace stage {

/// A scene that hands over from the running scene (out) to a new one (in) over a duration.
///
/// When the director swaps it in, it holds the out scene (still running) and the in scene and draws
/// them (out first); the in scene gets `onEnter` then, the out scene `onExitTransitionDidStart`. Touch input
/// is off while it runs. After `duration` (scaled time) it asks the director to replace it with the in scene:
/// at that safe point the out scene gets `onExit` and is cleaned up and released, the in scene gets
/// `onEnterTransitionDidFinish` and becomes the running scene (without entering twice).
///
/// Subclasses shape the look from `progress()`; drawing goes through the scenes' own nodes.
class TransitionScene : public Scene {
  public:
    /// Which way a flip turns.
    enum class Orientation { LeftOver, RightOver, UpOver, DownOver };

    static TransitionScene* create(float duration, Scene* inScene);
    bool init(float duration, Scene* inScene);
    using Scene::init; // the base's own init stays callable, not hidden

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    /// 0 at the start, 1 at the end.
    float progress() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

    /// Director side: takes the scene being replaced (may be null) just before entering.
    void setOutScene(Scene* outScene);
    /// Director side: the final swap (out exits and goes, in is detached and stays running).
    void finishHandOver();

  protected:
    /// Called every step with the new progress, and once with 1 just before the hand-over.
    virtual void onProgress(float p) {}
    /// Called once at the end: undo any change made to the scenes.
    virtual void onFinish() {}

  private:
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool handedOver_ = false;
};

using Orientation = TransitionScene::Orientation;

} // namespace stage
