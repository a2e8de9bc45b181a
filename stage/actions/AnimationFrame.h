#pragma once

// The two sides of a frame animation, kept together: the frame (filled in by the renderer's sprite
// frames) and the node that shows one (the renderer's sprites).

#include "stage/base/Ref.h"
#include "stage/base/RefPtr.h"

namespace stage {

/// One image of a frame animation. The engine core only passes frames around; what a frame is (a
/// rectangle of a texture) is up to the class implementing this.
class SpriteFrameLike : public Ref {
  public:
    ~SpriteFrameLike() override = default;
};

/// A node that shows one frame at a time (a sprite). `Animate` drives it.
class FrameDisplay {
  public:
    virtual ~FrameDisplay() = default;
    /// The frame shown now (may be null).
    virtual RefPtr<SpriteFrameLike> displayedFrame() = 0;
    /// Shows `frame`; must accept null (shows nothing new).
    virtual void setDisplayFrame(SpriteFrameLike* frame) = 0;
};

} // namespace stage
