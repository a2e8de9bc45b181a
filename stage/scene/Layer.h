#pragma once

#include "stage/scene/Node.h"

namespace stage {

/// A full-screen container node: content size the design size, positioned by its lower-left corner.
/// Game scenes are built as one layer holding everything they show.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
};

} // namespace stage
