/*
 * Pins down the transform's conventions with small worked points: factor order, direction of
 * rotation, inversion and the bounding box of a turned rectangle.
 */
#include "stage/base/AffineTransform.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace stage;

TEST(AffineTransform, ProductAppliesTheRightFactorFirst) {
    AffineTransform move = AffineTransform::translation(10, 0);
    // With (1, 1), scaling first gives (2, 3) and moving then gives (12, 3); moving first gives
    // (11, 1) and then (22, 3).
    AffineTransform scale = AffineTransform::scaling(2, 3);
    // scale then move
    EXPECT_EQ((move * scale).apply(Vec2(1, 1)), Vec2(12, 3));
    // move then scale
    EXPECT_EQ((scale * move).apply(Vec2(1, 1)), Vec2(22, 3));
}

TEST(AffineTransform, RotationIsCounterClockwiseAndInverseUndoes) {
    AffineTransform r = AffineTransform::rotation(std::numbers::pi_v<float> / 2);
    EXPECT_TRUE(r.apply(Vec2(1, 0)).fuzzyEquals(Vec2(0, 1), 1e-6f));
    AffineTransform m = AffineTransform::translation(5, -7) * r * AffineTransform::scaling(2, 0.5f);
    Vec2 p(3, 4);
    EXPECT_TRUE(m.inverted().apply(m.apply(p)).fuzzyEquals(p, 1e-5f));
}

TEST(AffineTransform, SingularInvertsToIdentityAndRectsGetTheirBox) {
    EXPECT_EQ(AffineTransform::scaling(0, 1).inverted(), AffineTransform::IDENTITY);
    // A quarter turn sends (x, y) to (-y, x), so the corner (4, 2) lands on (-2, 4) and the box
    // spans x -2 to 0 and y 0 to 4.
    Rect box = AffineTransform::rotation(std::numbers::pi_v<float> / 2).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.origin.x, -2, 1e-5);
    EXPECT_NEAR(box.origin.y, 0, 1e-5);
    EXPECT_NEAR(box.size.width, 2, 1e-5);
    EXPECT_NEAR(box.size.height, 4, 1e-5);
}
