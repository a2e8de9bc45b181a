#pragma once

#include "stage/actions/Action.h"

namespace stage {

class ProgressTarget;

/// Runs a progress target's percentage from `from` to `to` over the duration. Targets that are not a
/// ProgressTarget are left alone with a log line. Reverse: from `to` back to `from`.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool init(float duration, float from, float to);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0, to_ = 100;
    ProgressTarget* progress_ = nullptr;
};

} // namespace stage
