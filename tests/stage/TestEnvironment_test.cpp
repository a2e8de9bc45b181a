// Tests never open a real window or sound device: unless the caller chose otherwise, SDL draws
// offscreen and plays into the dummy audio driver.
#include <cstdlib>

namespace {
const bool environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
