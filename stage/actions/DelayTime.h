#pragma once

#include "stage/actions/Action.h"

namespace stage {

/// Waits for the duration. Reverse: the same delay.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    bool init(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

} // namespace stage
