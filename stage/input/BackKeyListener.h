#pragma once

#include "stage/input/EventListener.h"

#include <functional>

namespace stage {

/// Hears the back key (Escape on a desktop, the system back button on a phone). `onBack` returns
/// true when it dealt with the key; the key then goes no further. When no listener deals with it,
/// the runner ends the game.
class BackKeyListener : public EventListener {
  public:
    static BackKeyListener* create(std::function<bool()> onBack);
    bool init(std::function<bool()> onBack);

    std::function<bool()> onBack;
};

} // namespace stage
