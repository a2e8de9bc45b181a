#pragma once

#include <vector>

/// A quick forecast of where a jump from a moving platform comes down, for the built-in player's
/// choice of which holds to try first where the platforms never stop (the random columns): it only
/// orders the tries, every hold is still played out in the chapter itself.
///
/// The hero rides his platform while the button is held; at the release he rises at `launch`,
/// drifts sideways at a third less than his platform's speed and falls back under `gravity`. A
/// platform above him catches him when his landing box (64 wide, centred on him) meets its top
/// while he falls, before he drops below his take-off height + 100.
namespace jumpforecast {

/// A platform as it moves: across the band between `minX` and `maxX` (turning there, or wrapping
/// round when `wraps`), at `speed` (signed: negative moves left); a still one has speed 0.
struct Track {
    float x = 0, y = 0;
    float width = 0, height = 0;
    float speed = 0;
    float minX = 0, maxX = 0;
    bool wraps = false;
    float wrapFrom = 0, wrapTo = 0; // a wrapping platform leaves at `wrapFrom` and comes back at `wrapTo`
};

struct Jump {
    float heroX = 0, heroY = 0;
    Track ride;               // the platform under the hero
    std::vector<Track> above; // the platforms he may land on
    float launch = 1400;      // the take-off speed
    float gravity = 2412;     // at a combo's first and second jump it is lighter
    float comboGravity[3] = {1.0f, 0.85f, 0.78f};
    int combo = 0;            // the combo count before this jump
    float landTime = 1;       // seconds the hero has stood since his landing
    float push = 0;           // a sideways speed the take-off platform adds in the air (level 4's arrows)
};

/// Whether a hold of `frames` (of 1/60 s) lands the hero on a platform of `above`, and how far from
/// that platform's middle (0 middle, 1 at an edge); false when he comes down on nothing.
bool lands(const Jump& jump, int frames, float* offCentre = nullptr);

/// The holds 0, stride, 2 stride, ... up to `maxFrames` as try indices, those that land first (the
/// landing nearest the middle first, then the shorter hold), then the rest in their own order.
std::vector<int> tryOrder(const Jump& jump, int maxFrames, int stride);

} // namespace jumpforecast
