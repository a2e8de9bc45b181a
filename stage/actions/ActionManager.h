#pragma once

#include "stage/base/Ref.h"
#include "stage/base/RefPtr.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace stage {

class Action;
class Node;

/// Runs actions on nodes. Retains each running action and its target, so a node stays alive while it
/// has actions (`cleanup` stops them). Steps targets in the order they first got an action and each
/// target's actions in the order they were run; actions run during an update start with the next one.
/// Actions may be stopped and nodes removed from inside any call-back.
class ActionManager : public Ref {
  public:
    ActionManager();
    ~ActionManager() override;

    /// Starts `action` on `target` (paused targets keep it waiting).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    /// Removes the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Steps every running action by `dt` (already scaled).
    void update(float dt);

  private:
    struct Slot {
        RefPtr<Action> action;
        bool fresh = false;
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Slot> slots;
        bool paused = false;
        bool dead = false;
        std::size_t live = 0;
    };
    Element* find(const Node* target) const;
    void removeSlot(Element& e, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

} // namespace stage
