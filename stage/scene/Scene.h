#pragma once

#include "stage/scene/Node.h"

namespace stage {

/// The root of a tree the director runs. Its content size is the design size and its position
/// places the lower-left corner, so (0, 0) lines it up with the design area. It carries a name
/// (`setName`) that the director reports on scene changes.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

} // namespace stage
