#pragma once

#include "stage/base/Ref.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace stage {

/// Calls functions every frame or at intervals, for targets (usually nodes) that it does not own.
///
/// Each `update(dt)` first scales dt by the global time scale, then runs the per-frame entries in
/// priority order (lowest first; the action manager runs at `kPrioritySystem`, before everything),
/// then the interval timers in the order they were scheduled. An interval timer fires once for each
/// whole interval in its accumulated time and keeps the remainder, so a 1/60 s timer at 1/60 s steps
/// fires exactly once per frame and never drifts.
///
/// Safety: entries may be added or removed from inside any call-back. Entries added during an update
/// start with the next one. A target is retained while one of its functions runs. A target that is not
/// a node must unschedule itself before it is destroyed (nodes do it in `cleanup` and on destruction).
class Scheduler : public Ref {
  public:
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler() override;

    /// Multiplies every dt given to scheduled functions and actions. Negative values count as 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    /// Schedules `fn` for `target` under `key`: fires `repeat` + 1 times (forever with
    /// kRepeatForever), first after `delay`, then every `interval` (every frame for 0). Scheduling an
    /// existing key of the target again changes its interval, repeat and delay and keeps its place.
    void schedule(std::function<void(float)> fn, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    /// Calls `fn` every frame with the scaled dt, in `priority` order.
    void scheduleUpdate(std::function<void(float)> fn, Ref* target, int priority, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleUpdate(Ref* target);
    /// Removes every entry of the target, its per-frame one included.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;

    /// Paused targets keep their entries (and accumulated time) but are not called.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// One frame: `dt` is the unscaled step.
    void update(float dt);

  private:
    struct Entry;
    struct TargetState {
        bool paused = false;
        std::vector<Entry*> entries;
    };
    TargetState& stateFor(Ref* target);
    void removeEntry(Entry& e);
    void compact();

    float timeScale_ = 1;
    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
    std::unordered_map<const Ref*, TargetState> targets_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

} // namespace stage
