/*
 * Plays a hold and the flight after it in steps of 1/60 s, then ranks holds by the result.
 * `tryOrder` runs `lands` once per hold, and `lands` moves copies of the tracks, so every forecast
 * starts from the same positions. All platforms first move for the held frames; those above keep
 * moving during the flight.
 */
#include "game/dev/JumpForecast.h"

#include <algorithm>
#include <cmath>

namespace jumpforecast {

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalfBox = 32; // the landing box is 64 wide, centred on the hero
constexpr int kLongestFlight = 4 * 60;

void advance(Track& t) {
    if (t.speed == 0)
        return;
    t.x += t.speed * kStep;
    if (t.wraps) {
        if ((t.speed < 0 && t.x <= t.wrapFrom) || (t.speed > 0 && t.x >= t.wrapFrom))
            t.x = t.wrapTo;
    } else if (t.speed < 0 && t.x <= t.minX) {
        // Only the sign flips and the overshoot stays; since the tests also check direction, a
        // platform still past its edge does not turn twice.
        t.speed = -t.speed;
    } else if (t.speed > 0 && t.x >= t.maxX) {
        t.speed = -t.speed;
    }
}

} // namespace

bool lands(const Jump& jump, int frames, float* offCentre) {
    Track ride = jump.ride;
    std::vector<Track> above = jump.above;
    const float offset = jump.heroX - ride.x;
    for (int f = 0; f < frames; ++f) {
        advance(ride);
        for (Track& t : above)
            advance(t);
    }
    // Holding uses up the combo window: standing 0.2 s, a 12-frame hold (0.4 s) keeps the combo,
    // 24 frames (0.6 s) loses it.
    const bool combo = jump.landTime + static_cast<float>(frames) * kStep <= 0.5f;
    const int count = combo ? std::min(jump.combo + 1, 2) : 0;
    float x = ride.x + offset;
    const float startY = jump.heroY;
    float y = startY;
    // At count 2 a launch of 1400 becomes 1180.
    float vy = jump.launch - static_cast<float>(std::min(count, 2) * 110);
    const float vx = ride.speed / 1.5f + jump.push;
    const float g = jump.gravity * jump.comboGravity[std::min(count, 2)];
    for (int f = 0; f < kLongestFlight; ++f) {
        vy -= g * kStep;
        x += vx * kStep;
        y += vy * kStep;
        for (Track& t : above)
            advance(t);
        if (!(y > startY + 50 && vy < 0))
            continue;
        for (const Track& t : above) {
            const float left = t.x - t.width / 2, right = t.x + t.width / 2;
            if (x + kHalfBox >= left && x - kHalfBox <= right && y + 8 >= t.y && y <= t.y + t.height) {
                if (offCentre)
                    *offCentre = std::min(1.0f, std::fabs(x - t.x) / (t.width / 2 + kHalfBox));
                return true;
            }
        }
        // Reached only while falling, after the platforms were tested for this step.
        if (y < startY + 100)
            return false;
    }
    return false;
}

std::vector<int> tryOrder(const Jump& jump, int maxFrames, int stride) {
    struct Try {
        int index;
        bool lands;
        float off;
    };
    std::vector<Try> tries;
    for (int i = 0; i * stride <= maxFrames; ++i) {
        float off = 1;
        const bool ok = lands(jump, i * stride, &off);
        tries.push_back({i, ok, off});
    }
    std::stable_sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) {
        if (a.lands != b.lands)
            return a.lands;
        // Two misses compare equal, so the stable sort leaves them in order of hold.
        if (!a.lands)
            return false;
        // a landing well inside the platform first, in bands so that a short hold still comes early
        const int bandA = static_cast<int>(a.off * 3), bandB = static_cast<int>(b.off * 3);
        // Offsets 0.2 and 0.3 share band 0, so the shorter hold goes first; 0.5 falls in band 1.
        return bandA < bandB;
    });
    std::vector<int> order;
    order.reserve(tries.size());
    for (const Try& t : tries)
        order.push_back(t.index);
    return order;
}

} // namespace jumpforecast
