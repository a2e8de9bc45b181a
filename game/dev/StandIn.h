#pragma once

#include "stage/scene/Layer.h"

#include <string>

namespace stage {
class Scene;
} // namespace stage

/// The layer of a scene that is not written yet: the scene carries the real scene's name (so scene
/// traces show the flow) and the layer shows that name in the middle of the screen.
class StandIn : public stage::Layer {
  public:
    /// A new scene named `name` holding one StandIn layer; null when it cannot be built.
    static stage::Scene* createScene(const std::string& name);
    static StandIn* create(const std::string& name);
    bool init(const std::string& name);
    using stage::Layer::init; // the base's own init stays callable, not hidden
};
