#pragma once

// Actions made of actions: Sequence, Spawn, Repeat, RepeatForever.

#include "stage/actions/Action.h"
#include "stage/base/RefPtr.h"

#include <vector>

namespace stage {

/// Runs its actions one after the other; time left over by one goes to the next, and instant actions
/// run on the step that reaches them. Null entries are skipped with a log line. Reverse: the reversed
/// actions in reverse order (null if one of them has no reverse).
class Sequence : public ActionInterval {
  public:
    template <class... A> static Sequence* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs its actions together; it lasts as long as the longest. Null entries are skipped with a log
/// line. Reverse: the reversed actions together (null if one has no reverse).
class Spawn : public ActionInterval {
  public:
    template <class... A> static Spawn* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action `times` times in a row (restarted from the node's state each time, so relative
/// actions add up). Reverse: the reversed action repeated.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned loopsDone_ = 0;
    bool innerRunning_ = false;
};

/// Runs an action again and again until stopped, carrying leftover time into the next round. An
/// inner action of zero duration runs once per frame. Reverse: the reversed action forever.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    float step(float dt) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace stage
