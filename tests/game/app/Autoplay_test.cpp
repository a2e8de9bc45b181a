#include "game/app/Autoplay.h"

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
