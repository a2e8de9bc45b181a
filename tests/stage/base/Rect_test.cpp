/*
 * Checks rectangle containment, overlap and union with closed edges: a point on the border is
 * inside, and rectangles that only touch still intersect.
 */
#include "stage/base/Rect.h"

#include <gtest/gtest.h>

using namespace stage;

TEST(Rect, ContainsPointIncludingTheBorder) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    // The rectangle spans x 10 to 40 and y 20 to 60, both ends included.
    const Case cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
                          {{9.99f, 40}, false}, {{25, 60.01f}, false}, {{40.01f, 20}, false},
                          {{25, 19.99f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IntersectsWhenOverlappingOrTouchingOnly) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool hit;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, true}, {{10, 0, 5, 5}, true},     {{-5, -5, 20, 20}, true},
        {{2, 2, 1, 1}, true},   {{10.1f, 0, 5, 5}, false}, {{0, -6, 5, 5}, false},
        {{-6, 3, 5, 1}, false}, {{3, 10.5f, 1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hit) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.hit) << "symmetric";
    }
}

TEST(Rect, UnionCoversBothAndEdgesAreDerived) {
    Rect u = Rect(0, 0, 10, 10).unionWithRect(Rect(-5, 4, 3, 20));
    // The second spans x -5 to -2 and y 4 to 24, so the union runs from (-5, 0) to (10, 24), which
    // is 15 by 24.
    EXPECT_EQ(u, Rect(-5, 0, 15, 24));
    EXPECT_FLOAT_EQ(u.getMidX(), 2.5f);
    EXPECT_FLOAT_EQ(u.getMaxY(), 24);
}
