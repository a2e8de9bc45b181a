/*
 * Builds larger actions by passing time on to inner ones. Sequence, Spawn and Repeat get a
 * normalized t, convert it to their own seconds or rounds, and give each inner action its own 0 to
 * 1 share; RepeatForever has no end, so it forwards seconds through step(). An inner action goes
 * through start, update and stop in that order, and the flags beside it record whether a stop is
 * still owed. A call-back may stop the whole action in the middle of an update, which is why the
 * loops test target_ again before going on.
 */
#include "stage/actions/CompositeActions.h"

#include "stage/base/CoreLog.h"
#include "stage/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
// Takes a counted reference to each action, in the order given. The name in `who` goes only into
// the log line.
std::vector<RefPtr<FiniteTimeAction>> keepNonNull(const std::vector<FiniteTimeAction*>& actions,
                                                  const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            kept.emplace_back(a);
        } else {
            coreLog(std::string(who) + ": null action skipped");
        }
    }
    return kept;
}
} // namespace

// --- Sequence -----------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = keepNonNull(actions, "Sequence");
    // ends_ holds the running end time of each step, so durations 1, 0 and 2 give 1, 1 and 3.
    // Summing in double keeps long sequences from collecting float error.
    double total = 0;
    ends_.clear();
    for (auto& a : actions_) {
        total += a->getDuration();
        ends_.push_back(total);
    }
    setDuration(static_cast<float>(total));
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return createWithVector(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            coreLog("reverse: Sequence holds an action without reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// One call can finish several steps. With durations 1, 0 and 2, t = 0.5 means 1.5 s: the first two
// steps are completed if still pending, and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    double now = static_cast<double>(t) * duration_;
    bool atEnd = t >= 1.0f;
    while (current_ < actions_.size()) {
        if (!target_)
            return; // stopped from a call-back of the step just taken
        FiniteTimeAction* a = actions_[current_].get();
        double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        double end = ends_[current_];
        if (!currentStarted_) {
            // A step starts only when it is reached, so it reads the node state left by the steps
            // before it, such as the opacity a FadeTo starts from.
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The epsilon lets a step end when rounding puts `now` a hair short of it. A zero-length
        // step passes this test as soon as it is reached.
        if (atEnd || now + kTimeEpsilon >= end) {
            // The exact 1 puts the step in its final state however far the frame overshot. If this
            // call stops the Sequence, the step has been stopped already and is stopped again
            // below, so its stop() must bear a second call.
            a->update(1.0f);
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        double length = end - start;
        double local = length > 0 ? (now - start) / length : 1.0;
        // The clamp is needed because the epsilon can start a step slightly before its start time,
        // making `local` negative.
        a->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        return;
    }
}

void Sequence::stop() {
    // Only the step in progress needs stopping; earlier ones were stopped in update() and later
    // ones never started.
    if (currentStarted_ && current_ < actions_.size())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn --------------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = keepNonNull(actions, "Spawn");
    float longest = 0;
    for (auto& a : actions_)
        longest = std::max(longest, a->getDuration());
    setDuration(longest);
    finished_.assign(actions_.size(), false);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return createWithVector(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            coreLog("reverse: Spawn holds an action without reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

// Rescales the shared time for each action. With lengths of 1 s and 4 s, t = 0.5 means 2 s: the
// first is completed and the second gets 0.5.
void Spawn::update(float t) {
    double now = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!target_)
            return;
        if (finished_[i])
            continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->getDuration();
        // A zero-length action ends on the first update, which also keeps now / d from dividing by
        // zero.
        bool ends = t >= 1.0f || d <= 0 || now + kTimeEpsilon >= d;
        a->update(ends ? 1.0f : static_cast<float>(now / d));
        if (ends) {
            // Marked before the call, so that a Spawn::stop() made from inside it does not stop
            // this action again.
            finished_[i] = true;
            a->stop();
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i])
            actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

// --- Repeat -------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWithInit<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        coreLog("Repeat: null action refused");
        return false;
    }
    inner_ = action;
    times_ = times;
    // With 0 times the duration is 0 and the loop in update() never runs the inner action.
    setDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    loopsDone_ = 0;
    innerRunning_ = false;
}

// Time is counted in rounds here. With 4 times, t = 0.625 gives 2.5: rounds still pending up to
// the second are completed in this call, and the third gets 0.5.
void Repeat::update(float t) {
    double innerDuration = inner_->getDuration();
    double loops = static_cast<double>(t) * times_;
    // The epsilon is in seconds, so it is divided by the round length to compare with rounds. A
    // zero-length inner action gets a whole round of tolerance instead of a division by zero.
    double eps = innerDuration > 0 ? kTimeEpsilon / innerDuration : 1.0;
    while (loopsDone_ < times_) {
        if (!target_)
            return;
        if (!innerRunning_) {
            // Each round starts afresh, so the inner action reads the node state that the previous
            // round left.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        if (t >= 1.0f || loops + eps >= loopsDone_ + 1.0) {
            inner_->update(1.0f);
            inner_->stop();
            innerRunning_ = false;
            ++loopsDone_;
            continue;
        }
        inner_->update(static_cast<float>(std::clamp(loops - loopsDone_, 0.0, 1.0)));
        return;
    }
}

void Repeat::stop() {
    if (innerRunning_)
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// --- RepeatForever ------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createWithInit<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        coreLog("RepeatForever: null action refused");
        return false;
    }
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_)
        inner_->stop();
    Action::stop();
}

// Leftover seconds feed the following rounds: a 0.3 s action given 0.7 s finishes two rounds and
// spends 0.1 s in a third. The guard limits how many rounds one call may run.
float RepeatForever::step(float dt) {
    if (!target_)
        return 0;
    // This reference keeps the inner action alive while its own call-backs run.
    RefPtr<FiniteTimeAction> inner = inner_;
    float left = inner->step(dt);
    // A round that ends inside this step hands its leftover to the next round, which starts at
    // once so that its time-0 steps happen now, not a frame late.
    for (int guard = 0; target_ && inner->isDone() && guard < 10000; ++guard) {
        inner->stop();
        inner->startWithTarget(target_);
        // A zero-length action would be done again at once and spin here. Leaving it started lets
        // the next step() run it, once per frame.
        if (inner->getDuration() <= 0)
            break;
        left = inner->step(left);
    }
    return 0;
}

} // namespace stage
