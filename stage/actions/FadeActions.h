#pragma once

// Opacity actions: FadeTo, FadeIn, FadeOut.

#include "stage/actions/Action.h"

#include <cstdint>

namespace stage {

/// Changes the target's opacity from its current value to `opacity` over the duration. No reverse.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

/// Fades from the current opacity to 255. Reverse: FadeOut.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

/// Fades from the current opacity to 0. Reverse: FadeIn.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

} // namespace stage
