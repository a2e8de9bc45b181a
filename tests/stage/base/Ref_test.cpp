/*
 * Checks reference counting with a small counted object: creation leaves the first reference with
 * the autorelease pool, and RefPtr adds and drops its own. A global tally of living objects shows
 * when one is really destroyed. The fixture empties the pool around each test, because the pool is
 * shared between them.
 */
#include "stage/base/AutoreleasePool.h"
#include "stage/base/Ref.h"
#include "stage/base/RefPtr.h"

#include <gtest/gtest.h>
#include <vector>

using namespace stage;

namespace {
int gAlive = 0;

struct Counted : Ref {
    Counted() { ++gAlive; }
    ~Counted() override { --gAlive; }
    bool init(bool ok) { return ok; }
};

struct RefTest : ::testing::Test {
    void SetUp() override {
        // Cleared before the tally is zeroed, or leftovers destroyed later would push it below
        // zero.
        AutoreleasePool::getInstance().clear();
        gAlive = 0;
    }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
};
} // namespace

TEST_F(RefTest, FailedInitDestroysTheObjectAndYieldsNone) {
    EXPECT_EQ(createWithInit<Counted>(false), nullptr);
    EXPECT_EQ(gAlive, 0);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(RefTest, CreatedObjectsLiveUntilThePoolIsClearedUnlessRetained) {
    Counted* dropped = createWithInit<Counted>(true);
    Counted* kept = createWithInit<Counted>(true);
    ASSERT_TRUE(dropped && kept);
    RefPtr<Counted> holder(kept);
    // One reference is the pool's and one the holder's; clearing the pool leaves 1 here and
    // destroys `dropped`.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(gAlive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    holder = nullptr;
    EXPECT_EQ(gAlive, 0);
}

TEST_F(RefTest, RefPtrCopiesMovesAndSelfAssignmentKeepCountsRight) {
    RefPtr<Counted> a(createWithInit<Counted>(true));
    AutoreleasePool::getInstance().clear();
    {
        std::vector<RefPtr<Counted>> list(3, a);
        // `a` and its three copies make 4. The move hands one reference over, so the count stays,
        // and leaving the block drops three.
        EXPECT_EQ(a->getReferenceCount(), 4u);
        RefPtr<Counted> moved = std::move(list[0]);
        EXPECT_EQ(a->getReferenceCount(), 4u);
        RefPtr<Counted>& same = moved;
        moved = same; // self-assignment must not free
        moved.reset(moved.get());
        EXPECT_EQ(a->getReferenceCount(), 4u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    RefPtr<Ref> base = a; // converting copy
    EXPECT_EQ(a->getReferenceCount(), 2u);
    base = nullptr;
    a = nullptr;
    EXPECT_EQ(gAlive, 0);
}
