/*
 * Keeps one element per target, holding its actions in slots, and steps them each frame.
 * Call-backs may add or remove actions at any moment, so removal only empties a slot, and
 * compact() erases empty slots and elements later. The updating_ counter marks that a walk is
 * under way; compaction waits until the outermost one ends. That keeps the indexes and element
 * pointers used by the loops valid.
 */
#include "stage/actions/ActionManager.h"

#include "stage/actions/Action.h"
#include "stage/base/CoreLog.h"
#include "stage/scene/Node.h"

#include <algorithm>

namespace stage {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        coreLog("addAction: null action or target ignored");
        return;
    }
    Element* e = find(target);
    if (!e) {
        // Elements live on the heap, so the pointers in byTarget_ stay good when elements_ grows.
        auto owned = std::make_unique<Element>();
        owned->target = target;
        e = owned.get();
        elements_.push_back(std::move(owned));
        byTarget_[target] = e;
    }
    // The flag belongs to the whole target: adding an action also pauses or resumes those it
    // already has.
    e->paused = paused;
    RefPtr<Action> keep(action);
    // An action added during an update is marked fresh and sits out the rest of it. The slot is in
    // place before the start, so code called from there already finds the action.
    e->slots.push_back(Slot{keep, updating_ > 0});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, std::size_t index) {
    Slot& slot = e.slots[index];
    if (!slot.action)
        return;
    // The slot is emptied and the count lowered before stop(), so a call-back sees the action as
    // gone. The local reference keeps the action alive until stop() has returned.
    RefPtr<Action> action = std::move(slot.action);
    slot.action = nullptr;
    --e.live;
    needsCompact_ = true;
    action->stop();
    if (!updating_)
        compact();
}

void ActionManager::removeAllActions() {
    // Holds back compaction so that the index keeps its meaning. The size is read anew each round,
    // so targets added by a stop are cleared too.
    ++updating_;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i])
            removeAllActionsFromTarget(elements_[i]->target.get());
    }
    --updating_;
    if (!updating_)
        compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e)
        return;
    ++updating_; // stops may call back into the manager; compact once at the end
    for (std::size_t i = 0; i < e->slots.size(); ++i)
        removeSlot(*e, i);
    --updating_;
    if (!updating_)
        compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Element* e = find(action->getOriginalTarget());
    if (!e)
        return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action.get() == action) {
            removeSlot(*e, i);
            // The removal may have compacted and destroyed the element, so e must not be touched
            // after it.
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e)
        return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e)
        return;
    // Without this the first removal could compact, shifting the slots under the loop or
    // destroying the element.
    ++updating_;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag)
            removeSlot(*e, i);
    }
    --updating_;
    if (!updating_)
        compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e)
        return nullptr;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag)
            return s.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    // A target without actions has no element, so nothing is remembered for it; the paused
    // argument of addAction() sets the state when its first action arrives.
    if (Element* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::compact() {
    if (!needsCompact_)
        return;
    // Cleared before anything is released, so a removal made by a destructor below can ask for a
    // new compaction.
    needsCompact_ = false;
    // Elements that lose their last action go, and with them the reference to their target; the
    // target may be destroyed here, and its destructor may call back, so detach first.
    std::vector<std::unique_ptr<Element>> dropped;
    for (auto& e : elements_) {
        std::erase_if(e->slots, [](const Slot& s) { return !s.action; });
        if (e->slots.empty()) {
            byTarget_.erase(e->target.get());
            dropped.push_back(std::move(e));
        }
    }
    // The emptied places go before the targets are released, so call-backs from their destructors
    // meet a consistent list.
    std::erase_if(elements_, [](const std::unique_ptr<Element>& e) { return !e; });
    dropped.clear();
}

void ActionManager::update(float dt) {
    ++updating_;
    // The count is fixed at the start, so targets that get their first action during this update
    // wait for the next one.
    for (std::size_t i = 0, n = elements_.size(); i < n; ++i) {
        Element* e = elements_[i].get();
        if (!e || e->paused || e->live == 0)
            continue;
        // Keeps the node alive even if a call-back removes its last action and its parent lets it
        // go.
        RefPtr<Node> target = e->target;
        for (std::size_t k = 0; k < e->slots.size(); ++k) {
            if (e->paused)
                break;
            Slot& slot = e->slots[k];
            if (!slot.action || slot.fresh)
                continue;
            // The step may add actions and move the slots in memory, so the slot reference is not
            // used after it. The action is held here, and its place is looked up again by index.
            RefPtr<Action> action = slot.action;
            action->step(dt);
            // The step may have stopped this action (or all of them) from a call-back.
            if (k < e->slots.size() && e->slots[k].action.get() == action.get() && action->isDone())
                removeSlot(*e, k);
        }
    }
    --updating_;
    if (!updating_) {
        // Only the outermost update clears the marks: an action added by a call-back in one frame
        // takes its first step in the next.
        for (auto& e : elements_) {
            if (!e)
                continue;
            for (Slot& s : e->slots)
                s.fresh = false;
        }
        compact();
    }
}

} // namespace stage
