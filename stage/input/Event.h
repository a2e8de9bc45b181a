#pragma once

namespace stage {

class Node;

/// What a handler learns about the event besides its data: the node the listener belongs to (null for
/// fixed-priority listeners), and a way to stop it reaching later listeners.
class Event {
  public:
    enum class Type { Touch, Acceleration };
    explicit Event(Type type) : type_(type) {}

    Type getType() const { return type_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    /// No later listener gets this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    /// Dispatcher side.
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

  private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

} // namespace stage
