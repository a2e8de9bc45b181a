#pragma once

// A frame animation (the data) and the action that plays it, kept together as one family.

#include "stage/actions/Action.h"
#include "stage/actions/AnimationFrame.h"
#include "stage/base/RefPtr.h"

#include <vector>

namespace stage {

/// A list of frames shown `delayPerUnit` seconds each, `loops` times, optionally putting the frame
/// that was shown before back at the end.
class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrameLike*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrameLike*>& frames, float delayPerUnit, unsigned loops);

    /// Appends a frame; null frames are skipped with a log line.
    void addSpriteFrame(SpriteFrameLike* frame);
    const std::vector<RefPtr<SpriteFrameLike>>& getFrames() const { return frames_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay < 0 ? 0 : delay; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Seconds for one loop.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }
    Animation* clone() const;

  private:
    std::vector<RefPtr<SpriteFrameLike>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

/// Plays an animation on a target that is a FrameDisplay (other targets are left alone with a log
/// line). Lasts loops x frames x delay. Reverse: the frames backwards.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    FrameDisplay* display_ = nullptr;
    RefPtr<SpriteFrameLike> original_;
    int lastIndex_ = -1;
};

} // namespace stage
