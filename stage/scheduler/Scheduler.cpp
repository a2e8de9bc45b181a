/*
 * Keeps per-frame and timed callbacks as shared entries in two vectors, plus a map from each
 * target to its live entries and one pause flag. Scheduling adds an entry to a vector and to the
 * map. Removal takes it out of the map at once but only marks it dead in the vector, because
 * update may be walking that vector by index. compact drops dead entries when no update is
 * running.
 */
#include "stage/scheduler/Scheduler.h"

#include "stage/base/CoreLog.h"
#include "stage/base/RefPtr.h"

#include <algorithm>

namespace stage {

namespace {
// Float frame times summed over seconds drift by far less than this; it lets a timer land on the
// frame its interval names.
constexpr double kEpsilon = 1e-6;
// A tiny interval with a long step must not lock the frame.
constexpr int kMaxFiresPerStep = 10000;
} // namespace

// The state pointer leads into targets_, whose elements do not move when the map grows, and is
// null once the entry is dead. accum collects time towards the delay first and towards the
// interval afterwards. fired is counted for timers only.
struct Scheduler::Entry {
    std::function<void(float)> fn;
    Ref* target = nullptr;
    TargetState* state = nullptr;
    std::string key;
    bool isUpdate = false;
    int priority = 0;
    float interval = 0;
    unsigned repeat = kRepeatForever;
    float delay = 0;
    bool useDelay = false;
    double accum = 0;
    unsigned fired = 0;
    bool dead = false;
    bool fresh = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::setTimeScale(float scale) {
    // At scale 0, per-frame functions and undelayed timers with interval 0 are still called, with
    // an elapsed time of 0.
    timeScale_ = scale < 0 ? 0 : scale;
}

Scheduler::TargetState& Scheduler::stateFor(Ref* target) {
    return targets_[target];
}

void Scheduler::schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || !fn) {
        coreLog("schedule: null target or empty function for key ignored");
        return;
    }
    TargetState& state = stateFor(target);
    // The pause flag belongs to the target, so this call pauses or resumes all its other entries
    // too.
    state.paused = paused;
    for (Entry* e : state.entries) {
        if (!e->isUpdate && e->key == key) {
            // An existing key keeps its stored function, accumulated time and fire count; the
            // function passed in is dropped.
            e->interval = interval < 0 ? 0 : interval;
            e->repeat = repeat;
            e->delay = delay < 0 ? 0 : delay;
            e->useDelay = e->delay > 0;
            return;
        }
    }
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->target = target;
    e->state = &state;
    e->key = key;
    e->interval = interval < 0 ? 0 : interval;
    e->repeat = repeat;
    e->delay = delay < 0 ? 0 : delay;
    e->useDelay = e->delay > 0;
    // An entry added from inside a callback is held back until the outermost update has ended.
    e->fresh = updating_ > 0;
    state.entries.push_back(e.get());
    timers_.push_back(std::move(e));
}

void Scheduler::scheduleUpdate(std::function<void(float)> fn, Ref* target, int priority, bool paused) {
    if (!target || !fn) {
        coreLog("scheduleUpdate: null target or empty function ignored");
        return;
    }
    TargetState& state = stateFor(target);
    state.paused = paused;
    for (Entry* e : state.entries) {
        // A target has at most one per-frame entry. A second call changes only the pause flag and
        // leaves function and priority alone.
        if (e->isUpdate)
            return;
    }
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->target = target;
    e->state = &state;
    e->isUpdate = true;
    e->priority = priority;
    e->fresh = updating_ > 0;
    state.entries.push_back(e.get());
    // upper_bound places the entry after those of equal priority, so equal priorities run in the
    // order they were scheduled.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::shared_ptr<Entry>& x) { return p < x->priority; });
    updates_.insert(at, std::move(e));
}

void Scheduler::removeEntry(Entry& e) {
    if (e.dead)
        return;
    e.dead = true;
    auto it = targets_.find(e.target);
    if (it != targets_.end()) {
        std::erase(it->second.entries, &e);
        // The state goes with its last entry, and the target's pause flag with it. A target
        // without entries therefore counts as not paused.
        if (it->second.entries.empty())
            targets_.erase(it);
    }
    e.state = nullptr;
    needsCompact_ = true;
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    for (Entry* e : it->second.entries) {
        if (!e->isUpdate && e->key == key) {
            removeEntry(*e);
            // Leaving the loop is required: removeEntry has changed the vector being walked and
            // may have erased the map element that holds it.
            break;
        }
    }
    if (!updating_)
        compact();
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    for (Entry* e : it->second.entries) {
        if (e->isUpdate) {
            removeEntry(*e);
            break;
        }
    }
    if (!updating_)
        compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    // Works on a copy, since each removeEntry call shrinks the original vector and the last one
    // destroys it.
    std::vector<Entry*> entries = it->second.entries;
    for (Entry* e : entries)
        removeEntry(*e);
    if (!updating_)
        compact();
}

void Scheduler::unscheduleAll() {
    // Iterating directly is fine here, because removeEntry marks entries dead without changing
    // updates_ or timers_.
    for (auto& e : updates_)
        removeEntry(*e);
    for (auto& e : timers_)
        removeEntry(*e);
    if (!updating_)
        compact();
}

// Paused timers count as scheduled; the per-frame entry does not.
bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return false;
    for (const Entry* e : it->second.entries)
        if (!e->isUpdate && e->key == key)
            return true;
    return false;
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

// Must not run during an update, since erasing would shift the indices its loops rely on.
void Scheduler::compact() {
    if (!needsCompact_)
        return;
    std::erase_if(updates_, [](const std::shared_ptr<Entry>& e) { return e->dead; });
    std::erase_if(timers_, [](const std::shared_ptr<Entry>& e) { return e->dead; });
    needsCompact_ = false;
}

void Scheduler::update(float dt) {
    float scaled = dt * timeScale_;
    // A counter rather than a flag, so an update called from a callback does not compact the
    // vectors under the outer one.
    ++updating_;

    // The dead test must come first, as a dead entry's state is null.
    auto runnable = [](const Entry& e) { return !e.dead && !e.fresh && !e.state->paused; };
    // The entry is held by a local shared pointer while it fires, so it may be removed meanwhile.
    auto fire = [this](Entry& e, float elapsed) {
        ++e.fired;
        // Removed before the call, so the function may schedule itself again under the same key.
        if (e.repeat != kRepeatForever && e.fired > e.repeat)
            removeEntry(e);
        e.fn(elapsed);
    };

    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        std::shared_ptr<Entry> e = updates_[i];
        if (!runnable(*e))
            continue;
        RefPtr<Ref> keep(e->target);
        e->fn(scaled);
    }

    // New timers are appended, so the size taken here leaves them out of this pass.
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        std::shared_ptr<Entry> e = timers_[i];
        if (!runnable(*e))
            continue;
        RefPtr<Ref> keep(e->target);
        if (e->useDelay) {
            e->accum += scaled;
            if (e->accum + kEpsilon < e->delay)
                continue;
            // Time beyond the delay carries over to the interval. With delay 0.5, interval 0.2 and
            // a step of 0.75, the timer fires with 0.5, then the loop below fires with 0.2 and
            // 0.05 remains.
            e->accum -= e->delay;
            e->useDelay = false;
            fire(*e, e->delay);
        } else if (e->interval <= 0) {
            fire(*e, scaled);
            continue;
        } else {
            e->accum += scaled;
        }
        if (e->interval > 0) {
            // Each call may unschedule or pause its own target, so runnable is checked again
            // before every fire. When the guard stops the loop, the unused time stays in accum for
            // later steps. The tolerance can leave accum slightly below zero, which the next step
            // makes up.
            for (int guard = 0;
                 guard < kMaxFiresPerStep && runnable(*e) && e->accum + kEpsilon >= e->interval; ++guard) {
                e->accum -= e->interval;
                fire(*e, e->interval);
            }
        }
    }

    --updating_;
    if (!updating_) {
        for (auto& e : updates_)
            e->fresh = false;
        for (auto& e : timers_)
            e->fresh = false;
        compact();
    }
}

} // namespace stage
