#pragma once

// The four base classes of timed actions live together: every action derives from one of them.

#include "stage/base/Ref.h"

namespace stage {

class Node;

/// Something that changes a node over time, run by the action manager (`Node::runAction`).
///
/// Timing: the manager calls `step(dt)` once per frame with the scaled frame time. An action uses
/// what it needs of dt and returns the part it did not use (more than 0 only on the step that finishes
/// it). Sequences and repeats hand that leftover to their next step, so no time is lost between steps
/// and timings stay exact at any frame rate and under the global time scale. A step that brings an
/// action within 1e-4 s of its end finishes it, so sums of float frame times land on the expected frame.
///
/// Ownership: `create()` functions return autoreleased objects; the manager retains running actions.
/// An action runs on one target at a time; `clone()` gives an independent copy. `reverse()` gives the
/// action that undoes it, or null (with a log line) for actions that have none (absolute ones like
/// MoveTo). The target is a plain pointer, valid while the action runs (the manager retains it).
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    /// An independent copy, not started.
    virtual Action* clone() const = 0;
    /// The undoing action, or null when there is none.
    virtual Action* reverse() const = 0;

    /// Binds the action to `target` and (re)starts it from the beginning.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is stopped; detaches it from its target.
    virtual void stop();
    virtual bool isDone() const = 0;
    /// Advances by `dt` seconds and returns the unused part (see the class comment).
    virtual float step(float dt) = 0;

    Node* getTarget() const { return target_; }
    /// The node the action was run on (differs from `getTarget()` only for wrapped actions).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    /// Logs that `name` has no reverse and returns null.
    static Action* noReverse(const char* name);

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

/// An action with a known duration.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d < 0 ? 0 : d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

    /// Sets the state for normalised time `t` (0 at the start, 1 at the end). Composite and eased
    /// actions drive their inner actions through it.
    virtual void update(float t) {}

  protected:
    float duration_ = 0;
};

/// An action that spreads over its duration. `step` accumulates time and calls `update(t)` with
/// t = elapsed / duration (1 for a zero duration).
class ActionInterval : public FiniteTimeAction {
  public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    float step(float dt) override;
    /// Seconds done so far.
    float getElapsed() const { return static_cast<float>(elapsed_); }

    /// How close to its end an action must be to count as finished.
    static constexpr double kTimeEpsilon = 1e-4;

  protected:
    double elapsed_ = 0;
    bool done_ = false;
};

/// An action without duration: its first step does everything and returns the whole dt.
class ActionInstant : public FiniteTimeAction {
  public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    float step(float dt) override;
    /// Runs the instant action (`t` is ignored); it runs at most once per start.
    void update(float t) override;

  protected:
    /// What the action does.
    virtual void execute() = 0;
    bool done_ = false;
};

} // namespace stage
