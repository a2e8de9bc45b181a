/*
 * Plays a list of frames on a node that can display them. An Animation holds the frames, delay and
 * loop count, and an Animate turns the normalized time given to update() into a frame index.
 * startWithTarget() has to run first, since it finds the display and remembers the frame to put
 * back; stop() restores that frame and drops both.
 */
#include "stage/actions/Animate.h"

#include "stage/base/CoreLog.h"
#include "stage/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace stage {

Animation* Animation::create() {
    return createWithInit<Animation>();
}

Animation* Animation::create(const std::vector<SpriteFrameLike*>& frames, float delayPerUnit,
                             unsigned loops) {
    return createWithInit<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrameLike*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrameLike* f : frames)
        addSpriteFrame(f);
    setDelayPerUnit(delayPerUnit);
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrameLike* frame) {
    if (!frame) {
        coreLog("Animation: null frame skipped");
        return;
    }
    frames_.emplace_back(frame);
}

Animation* Animation::clone() const {
    Animation* a = create();
    // The copy gets its own list, but both lists refer to the same frame objects.
    a->frames_ = frames_;
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

Animate* Animate::create(Animation* animation) {
    return createWithInit<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        coreLog("Animate: null animation refused");
        return false;
    }
    animation_ = animation;
    // A loop count of 0 plays once. The length is fixed here: 4 frames of 0.1 s with 2 loops last
    // 0.8 s, even if frames are added later.
    setDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
    return true;
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    Animation* r = animation_->clone();
    std::vector<SpriteFrameLike*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* backwards = Animation::create(frames, r->getDelayPerUnit(), r->getLoops());
    backwards->setRestoreOriginalFrame(r->getRestoreOriginalFrame());
    return create(backwards);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    display_ = dynamic_cast<FrameDisplay*>(target);
    lastIndex_ = -1;
    original_ = nullptr;
    if (!display_) {
        coreLog("Animate: the target node cannot show frames; animation ignored");
        return;
    }
    if (animation_->getRestoreOriginalFrame())
        original_ = display_->displayedFrame();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!display_ || !target_ || frames.empty())
        return;
    unsigned loops = std::max(1u, animation_->getLoops());
    double n = static_cast<double>(frames.size());
    double index;
    // At t = 1 the position is a whole number of loops, which would wrap to frame 0, so the last
    // frame is picked directly.
    if (t >= 1.0f) {
        index = n - 1;
    } else {
        double pos = static_cast<double>(t) * loops;
        // The small offsets absorb rounding just below a boundary. With 4 frames and 2 loops, t =
        // 0.625 gives pos 1.25, frac 0.25 and index 1.
        double frac = pos - std::floor(pos + 1e-6);
        index = std::floor(std::max(0.0, frac) * n + 1e-4);
    }
    int i = static_cast<int>(std::clamp(index, 0.0, n - 1));
    // lastIndex_ starts at -1, so the first update shows a frame and later ones call the display
    // only on a change.
    if (i != lastIndex_) {
        lastIndex_ = i;
        display_->setDisplayFrame(frames[static_cast<std::size_t>(i)].get());
    }
}

void Animate::stop() {
    if (display_ && target_ && animation_->getRestoreOriginalFrame())
        display_->setDisplayFrame(original_.get());
    display_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

} // namespace stage
