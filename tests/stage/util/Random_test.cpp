/*
 * Checks the random generator for repeatable sequences, even spread and correct bounds. Integer
 * ranges include both ends, while real ranges leave out the upper one unless the two are equal.
 * Most tests use their own generator with a fixed seed, so their draws are the same in each run;
 * one test uses the shared generator behind the free functions and must leave it on its default
 * seed.
 */
#include "stage/util/LogCapture.h"
#include "stage/util/Random.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace stage;

TEST(Random, ASeedGivesTheSameNumbersEveryRun) {
    Random a(42), b(42), c(43);
    std::vector<int> first, again, other;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.randomInt(1, 6));
        again.push_back(b.randomInt(1, 6));
        other.push_back(c.randomInt(1, 6));
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    // The reference generator's published output for seed 42 on stream 54.
    Random reference(42);
    EXPECT_EQ(reference.next(), 0xa15c02b7u);
    EXPECT_EQ(reference.next(), 0x7b47f409u);
    EXPECT_EQ(reference.next(), 0xba1d3330u);

    a.reseed(42);
    EXPECT_EQ(a.randomInt(1, 6), first[0]);
}

TEST(Random, SharedGeneratorFollowsTheGlobalSeed) {
    Random::seed(99);
    int x = randomInt(10, 14);
    double y = randomReal(0.5, 3);
    // Reseeding restarts the sequence, so the integer and the real must be drawn in the same order
    // as before to match.
    Random::seed(99);
    EXPECT_EQ(randomInt(10, 14), x);
    EXPECT_EQ(randomReal(0.5, 3), y);
    Random::seed(Random::kDefaultSeed);
}

TEST(Random, IntegersCoverTheClosedRangeEvenly) {
    Random r(1);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) {
        int v = r.randomInt(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v - 1];
    }
    // 60000 draws over 6 values average 10000 each, with a standard deviation of about 91, so 500
    // is a wide margin.
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 500);

    EXPECT_EQ(r.randomInt(5, 5), 5);
    EXPECT_EQ(r.randomInt(-3, -3), -3);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, one more than a 32-bit unsigned count can express.
        int v = r.randomInt(INT_MIN, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, RealsStayInTheHalfOpenRange) {
    Random r(2);
    double lo = 1e9, hi = -1e9, sum = 0;
    for (int i = 0; i < 20000; ++i) {
        double v = r.randomReal(0.5, 3);
        ASSERT_GE(v, 0.5);
        ASSERT_LT(v, 3);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.51);
    EXPECT_GT(hi, 2.99);
    // The middle of the range is (0.5 + 3) / 2 = 1.75.
    EXPECT_NEAR(sum / 20000, 1.75, 0.03);
    EXPECT_EQ(r.randomReal(2, 2), 2);
    // A range so wide that rounding could land on the upper bound.
    for (int i = 0; i < 1000; ++i)
        ASSERT_LT(r.randomReal(-1e308, 1e308), 1e308);
}

TEST(Random, BoundsTheWrongWayRoundAreSwappedAndLogged) {
    LogCapture capture;
    Random r(3);
    for (int i = 0; i < 20; ++i) {
        int v = r.randomInt(6, 1);
        EXPECT_TRUE(v >= 1 && v <= 6);
    }
    double d = r.randomReal(3, 0.5);
    EXPECT_TRUE(d >= 0.5 && d < 3);
    // A swapped call logs its bounds as they were passed, once per call: 20 integer draws, 20
    // lines.
    EXPECT_EQ(capture.count("randomInt(6, 1) has its bounds the wrong way round"), 20);
    EXPECT_EQ(capture.count("randomReal(3, 0.5)"), 1);
}
