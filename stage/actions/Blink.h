#pragma once

#include "stage/actions/Action.h"

namespace stage {

/// Blinks the target `blinks` times over the duration: each blink is hidden for the first half of its
/// slice and shown for the second. The visibility the node had at the start is restored at the end
/// (also when stopped early). Reverse: the same blink.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

} // namespace stage
