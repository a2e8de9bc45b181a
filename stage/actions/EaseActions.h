#pragma once

// Eased wrappers: EaseIn and EaseOut with a rate.

#include "stage/actions/Action.h"
#include "stage/base/RefPtr.h"

namespace stage {

/// Runs an inner action on a reshaped time: the inner action sees `ease(t)` instead of t.
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

/// Starts slowly: time t^rate. Reverse: EaseOut of the reversed action with the same rate.
class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    float getRate() const { return rate_; }

  protected:
    float ease(float t) const override;

  private:
    float rate_ = 1;
};

/// Ends slowly: time t^(1/rate). Reverse: EaseIn of the reversed action with the same rate.
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float getRate() const { return rate_; }

  protected:
    float ease(float t) const override;

  private:
    float rate_ = 1;
};

} // namespace stage
