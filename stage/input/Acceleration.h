#pragma once

namespace stage {

/// One accelerometer reading in g, in the frame of the upright phone (x to the right, y up).
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    /// Game time of the reading, seconds.
    double timestamp = 0;
};

} // namespace stage
