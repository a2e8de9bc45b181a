#pragma once

namespace stage {

/// A node that shows a percentage (a progress bar). `ProgressFromTo` drives it.
class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    /// 0 to 100.
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace stage
