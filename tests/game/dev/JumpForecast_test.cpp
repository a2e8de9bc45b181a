#include "game/dev/JumpForecast.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using jumpforecast::Jump;
using jumpforecast::Track;

Track still(float x, float y, float width = 200) {
    Track t;
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = 64;
    t.minX = 106;
    t.maxX = 746;
    return t;
}

// The hero stands on a still platform at 100 (his centre at 162); the next floor is 338 higher.
Jump from(float heroX, Track above) {
    Jump jump;
    jump.heroX = heroX;
    jump.heroY = 162;
    jump.ride = still(heroX, 100);
    jump.above = {above};
    return jump;
}

TEST(JumpForecastTest, LandingsOnStillPlatforms) {
    struct Case {
        const char* what;
        float heroX, platformX;
        bool lands;
    };
    const Case cases[] = {
        {"straight above", 426, 426, true},
        {"the box just reaches the edge", 426, 426 + 100 + 31, true},
        {"beside the platform", 426, 426 + 100 + 40, false},
        {"across the screen", 200, 650, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jumpforecast::lands(from(c.heroX, still(c.platformX, 438)), 0), c.lands);
    }
    // too high to reach at all
    EXPECT_FALSE(jumpforecast::lands(from(426, still(426, 900)), 0));
}

// A platform that drifts over the hero is caught only by the holds that wait for it; those holds
// are tried first, the nearest the middle first.
TEST(JumpForecastTest, MovingPlatformIsWaitedForAndTriedFirst) {
    Track moving = still(150, 438);
    moving.speed = 100; // reaches the hero at 426 after about 2.8 s, less the flight
    const Jump jump = from(426, moving);
    EXPECT_FALSE(jumpforecast::lands(jump, 0));
    const std::vector<int> order = jumpforecast::tryOrder(jump, 600, 6);
    ASSERT_EQ(order.size(), 101u);
    const int first = order.front() * 6;
    EXPECT_TRUE(jumpforecast::lands(jump, first));
    EXPECT_GT(first, 60);
    // every try is still there, once
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
    // and it turns back at the band's edge
    Track turning = still(700, 438);
    turning.speed = 200;
    EXPECT_TRUE(jumpforecast::lands(from(420, turning), 60));  // at the edge (746) after 0.23 s, back at 420
    EXPECT_FALSE(jumpforecast::lands(from(600, turning), 60)); // far from where it has come back to
}

} // namespace
