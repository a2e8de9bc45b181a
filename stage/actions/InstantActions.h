#pragma once

// One-step actions: CallFunc, CallFuncN, Show, Hide, RemoveSelf, Place, FlipX.

#include "stage/actions/Action.h"
#include "stage/base/Vec2.h"

#include <functional>

namespace stage {

/// Calls a function (usually a member function bound to its object). Reverse: a copy.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

  protected:
    void execute() override;

  private:
    std::function<void()> fn_;
};

/// Calls a function with the target node. Reverse: a copy.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

  protected:
    void execute() override;

  private:
    std::function<void(Node*)> fn_;
};

/// Makes the target visible. Reverse: Hide.
class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;

  protected:
    void execute() override;
};

/// Makes the target invisible. Reverse: Show.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;

  protected:
    void execute() override;
};

/// Removes the target from its parent (with cleanup by default). Reverse: a copy.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

  protected:
    void execute() override;

  private:
    bool cleanup_ = true;
};

/// Puts the target at a position. No reverse.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;

  protected:
    void execute() override;

  private:
    Vec2 position_;
};

/// Sets the target's horizontal mirroring. Reverse: the opposite setting.
class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flipped);
    bool init(bool flipped);
    FlipX* clone() const override;
    FlipX* reverse() const override;

  protected:
    void execute() override;

  private:
    bool flipped_ = false;
};

} // namespace stage
