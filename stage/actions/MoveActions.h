#pragma once

// Position actions, grouped because they share the stacking rule: MoveBy, MoveTo, JumpBy, JumpTo.

#include "stage/actions/Action.h"
#include "stage/base/Vec2.h"

namespace stage {

/// Moves the target by `delta` over the duration. Stacks with other position changes made meanwhile
/// (another action or the game moving the node): those are kept, not overwritten.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

/// Moves the target to `position` over the duration. No reverse.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

/// Moves the target by `delta` in `jumps` parabolic hops of `height` (stacks like MoveBy).
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
};

/// Jumps the target to `position` in `jumps` hops of `height`. No reverse.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

} // namespace stage
