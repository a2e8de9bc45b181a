#include "game/dev/Autoplay.h"

#include <gtest/gtest.h>
#include <vector>

// The built-in player's order of tries must reach every hold from 0 to the longest exactly once,
// tenths of a second first: a hold skipped is a chapter wrongly called stuck, and backtracking
// resumes a press from the index of its try.
TEST(AutoplayTest, TriesEveryHoldOnceTenthsFirst) {
    for (int longest : {Autoplay::kMaxHoldFrames, Autoplay::kMaxWaitFrames, 270}) {
        std::vector<int> seen(static_cast<std::size_t>(longest) + 1, 0);
        int previous = -1;
        bool coarse = true;
        for (int i = 0; i <= longest; ++i) {
            const int hold = Autoplay::holdOfTry(i, longest);
            ASSERT_GE(hold, 0);
            ASSERT_LE(hold, longest);
            ++seen[static_cast<std::size_t>(hold)];
            if (coarse && hold % Autoplay::kStride != 0)
                coarse = false;
            if (coarse) {
                EXPECT_GT(hold, previous) << "tenths of a second come in order";
                previous = hold;
            } else {
                EXPECT_NE(hold % Autoplay::kStride, 0) << "no tenth comes twice";
            }
        }
        for (int h = 0; h <= longest; ++h)
            EXPECT_EQ(seen[static_cast<std::size_t>(h)], 1) << "hold " << h << " of " << longest;
    }
}

TEST(AutoplayTest, OnePressPerScreenFollowsTheJumpControlMask) {
    const bool expected[] = {true,  true, false, true,  true, false, false,
                             false, true, true,  false, true, true};
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(Autoplay::onePressPerScreen(type), expected[type]) << "type " << type;
    EXPECT_FALSE(Autoplay::onePressPerScreen(-1));
    EXPECT_FALSE(Autoplay::onePressPerScreen(13));
}

// The flying player flaps only when the rise that follows stays out of every cloud: a wrong "clear"
// flies the hero into a cloud of fear, a wrong "blocked" keeps him sinking below an open sky.
TEST(AutoplayTest, FlapIsClearOnlyWhenTheRiseMissesEveryCloud) {
    // a flap of 960 against 2800 rises about 165 in 0.34 s; the hero flies at x 426
    struct Case {
        const char* what;
        Autoplay::Cloud cloud;
        float margin;
        bool clear;
    };
    const Case cases[] = {
        {"a still cloud right above", {376, 476, 1100, 1200, 0, 0}, 0, false},
        {"a still cloud out of reach above", {376, 476, 1200, 1300, 0, 0}, 0, true},
        {"a still cloud beside the column", {500, 600, 1000, 1200, 0, 0}, 0, true},
        {"the same cloud within the margin", {500, 600, 1000, 1200, 0, 0}, 80, false},
        {"a cloud below the hero", {376, 476, 800, 990, 0, 0}, 0, true},
        {"a cloud drifting into the column", {500, 600, 1100, 1200, -400, 0}, 0, false},
        {"a cloud drifting out of the column", {400, 500, 1130, 1200, 400, 0}, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Autoplay::flapIsClear(426, 1000, 960, 2800, {c.cloud}, c.margin), c.clear) << c.what;
    EXPECT_TRUE(Autoplay::flapIsClear(426, 1000, 960, 2800, {}, 50)) << "an empty sky";
}
