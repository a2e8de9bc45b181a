#pragma once

#include "stage/actions/Action.h"
#include "stage/base/Color.h"

#include <cstdint>

namespace stage {

/// Changes the target's colour from its current value to the given one over the duration. No reverse.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B to_;
    Color3B from_;
};

} // namespace stage
