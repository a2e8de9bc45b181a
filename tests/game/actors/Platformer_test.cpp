/*
 * Tests moving platforms: how they are made, how each kind travels between its edges, how they
 * bob, and the guide lines and effects attached to them. Most tests make platforms through the
 * fixture, which steps them once a frame from a scheduled function, so positions can be worked out
 * by counting frames. The threshold test calls update itself with whole seconds to reach exact
 * velocities. Horizontal movement is speed times elapsed time, while bobbing changes a velocity
 * that is added to the height once per update.
 */
#include "game/actors/Platformer.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/DrawNode.h"
#include "stage/util/LogCapture.h"
#include "tests/game/actors/ActorFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using actortest::ActorFixture;
using actortest::kStep;

// Platforms 200 x 40 in the design view (852 wide, so the screen centre c is at x 426). The scene
// steps them the way the chapter does: one call of their update per frame from its own scheduled
// function, never by the engine.
class PlatformerTest : public ActorFixture {
  protected:
    // The blank frame is registered beside the real one because a platform cannot be made without
    // it. Its size of 10 x 10 also shows when the fallback is in use.
    void SetUp() override {
        ActorFixture::SetUp();
        addFrame("blank.png", 10, 10);
        addFrame("plat.png", 200, 40);
        driver = stage::Node::create();
        scene->addChild(driver);
        // An interval of 0 runs the function on every frame. A platform moves only while it is in
        // the list, so each test decides what is stepped.
        driver->schedule(
            [this](float dt) {
                for (Platformer* p : platforms)
                    p->update(dt);
            },
            0, "platforms");
    }
    // The list holds plain pointers to nodes that the scene owns, so it is emptied before the
    // scene is taken down.
    void TearDown() override {
        platforms.clear();
        ActorFixture::TearDown();
    }

    // Makes a platform at height 500 and enters it both under the driver node and in the stepped
    // list. speed is in units a second, and speedY is how much the bobbing velocity changes in a
    // second.
    Platformer* make(EventPlat kind, float x, Direction dir, float speed = 60, float speedY = 0,
                     const std::string& frameName = "plat.png") {
        Platformer* p = Platformer::createWithSpeed(speed, frameName, stage::Vec2(x, 500), dir, kind,
                                                    JumpNone, 1, speedY);
        // Creation may be refused, and a null in the list would be stepped on the next frame.
        if (p) {
            driver->addChild(p, 15);
            platforms.push_back(p);
        }
        return p;
    }

    stage::Node* driver = nullptr;
    // Borrowed pointers, while the driver node owns the platforms. Clear the list whenever a
    // platform is removed, or the scheduled function steps a node that has gone.
    std::vector<Platformer*> platforms;
};

TEST_F(PlatformerTest, CreationTakesTheFrameSizeAndRestsUntilItsFirstStep) {
    // Left, with a speed of 90 and a bobbing rate of 0.4, so the checks can tell the stored values
    // from the ones in motion: nothing bobs before the first update.
    Platformer* p = Platformer::createWithSpeed(90, "plat.png", stage::Vec2(300, 200), DirLeft, PlatLoop,
                                                JumpAuto, 1, 0.4f);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isFrameDisplayed(frame("plat.png")));
    EXPECT_FLOAT_EQ(p->getPlatWidth(), 200);
    EXPECT_FLOAT_EQ(p->getPlatHeight(), 40);
    EXPECT_EQ(p->getPosition(), stage::Vec2(300, 200));
    EXPECT_EQ(p->getMoveDir(), DirLeft);
    EXPECT_EQ(p->getEplat(), PlatLoop);
    EXPECT_EQ(p->getPlatEvent(), PlatLoop);
    EXPECT_EQ(p->getHeroIsJump(), JumpAuto);
    EXPECT_EQ(p->getPlatDir(), PlayerNone);
    EXPECT_FLOAT_EQ(p->getPlatSpeed(), 90);
    // The direction gives the sign: getSpeed is -90 going left, while getPlatSpeed keeps the plain
    // 90. Changing the direction below has to flip the sign too.
    EXPECT_FLOAT_EQ(p->getSpeed(), -90);
    EXPECT_FLOAT_EQ(p->getBobSpeed(), 0);
    EXPECT_EQ(p->getBobDir(), 1);
    // the landing rectangle: the platform's width, from its centre line up by its height
    EXPECT_EQ(p->getIntersects(), stage::Rect(200, 200, 200, 40));
    p->setDir(DirRight);
    EXPECT_FLOAT_EQ(p->getSpeed(), 90);
}

// A missing picture costs only the looks, since the platform keeps the blank frame and its size. A
// missing blank frame leaves nothing to build on and gives null.
TEST_F(PlatformerTest, MissingFramesAreLoggedAndOnlyAMissingBlankRefusesThePlatform) {
    stage::LogCapture log;
    Platformer* p = make(PlatMove, 400, DirRight, 60, 0, "nosuch.png");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(log.count("platform: no sprite frame \"nosuch.png\"; the platform shows \"blank.png\""), 1);
    EXPECT_FLOAT_EQ(p->getPlatWidth(), 10) << "it keeps the blank frame";

    // The real picture is still there, so the refusal that follows comes from the blank frame
    // alone.
    stage::SpriteFrameCache::getInstance().removeSpriteFrameByName("blank.png");
    log.clear();
    EXPECT_EQ(
        Platformer::createWithSpeed(60, "plat.png", stage::Vec2(0, 0), DirRight, PlatMove, JumpNone, 1, 0),
        nullptr);
    EXPECT_EQ(log.count("platform: no sprite frame \"blank.png\"; platform \"plat.png\" not made"), 1);
}

// Every kind's horizontal step at 60 units/s (one unit a frame), started half a unit from where
// it turns or wraps so the frame of the turn is unambiguous. With w = 200 and c = 426:
// kinds 1, 5, 6 turn at 206 and 646; kind 3 turns smLeft further right and smRight further left;
// kind 4 wraps at 6 and 846 (its edges at c - 320 and c + 320).
TEST_F(PlatformerTest, EachKindTurnsWrapsOrStaysAtItsBandEdges) {
    struct Case {
        const char* name;
        EventPlat kind;
        float x;
        Direction dir;
        int smLeft, smRight;
        int frames;
        float wantX;
        Direction wantDir;
    };
    // The turning points follow from the margins: 206 + 50 = 256 on the left and 646 - 30 = 616 on
    // the right. A turn keeps the overshoot, so 640.5 + 6 stays at 646.5, and two frames later it
    // is 644.5. A wrap does not: 11.5 - 6 = 5.5 is past 6, and the platform is put at exactly 846.
    const Case cases[] = {
        {"move: right edge not reached", PlatMove, 640.5f, DirRight, 0, 0, 5, 645.5f, DirRight},
        {"move: turns at the right edge", PlatMove, 640.5f, DirRight, 0, 0, 6, 646.5f, DirLeft},
        {"move: back after the turn", PlatMove, 640.5f, DirRight, 0, 0, 8, 644.5f, DirLeft},
        {"move: turns at the left edge", PlatMove, 211.5f, DirLeft, 0, 0, 6, 205.5f, DirRight},
        {"blink moves as move", PlatBlink, 640.5f, DirRight, 0, 0, 6, 646.5f, DirLeft},
        {"opacity moves as move", PlatOpacity, 211.5f, DirLeft, 0, 0, 6, 205.5f, DirRight},
        {"short: left margin", PlatShortMove, 261.5f, DirLeft, 50, 30, 5, 256.5f, DirLeft},
        {"short: turns at the left margin", PlatShortMove, 261.5f, DirLeft, 50, 30, 6, 255.5f, DirRight},
        {"short: turns at the right margin", PlatShortMove, 610.5f, DirRight, 50, 30, 6, 616.5f, DirLeft},
        {"short without margins is move", PlatShortMove, 640.5f, DirRight, 0, 0, 6, 646.5f, DirLeft},
        {"loop: left, not yet out", PlatLoop, 11.5f, DirLeft, 0, 0, 5, 6.5f, DirLeft},
        {"loop: left edge passed, back on the right", PlatLoop, 11.5f, DirLeft, 0, 0, 6, 846, DirLeft},
        {"loop: goes on left after the wrap", PlatLoop, 11.5f, DirLeft, 0, 0, 8, 844, DirLeft},
        {"loop: right edge passed, back on the left", PlatLoop, 840.5f, DirRight, 0, 0, 6, 6, DirRight},
        {"float keeps its x", PlatFloat, 400, DirRight, 0, 0, 600, 400, DirRight},
        {"kind 0 stands still", EventPlat(0), 400, DirRight, 0, 0, 60, 400, DirRight},
        {"kind 7 stands still", EventPlat(7), 400, DirLeft, 0, 0, 60, 400, DirLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the platform of the previous case, which was removed from the scene at the end of
        // the loop.
        platforms.clear();
        Platformer* p = make(c.kind, c.x, c.dir);
        ASSERT_NE(p, nullptr);
        // Margins are set after creation and before the first step. The cases give them to the
        // short kind only.
        p->setSMLeft(c.smLeft);
        p->setSMRight(c.smRight);
        step(c.frames);
        // The small tolerance covers float rounding over many added steps.
        EXPECT_NEAR(p->getPositionX(), c.wantX, 1e-3);
        EXPECT_EQ(p->getMoveDir(), c.wantDir);
        p->removeFromParent();
    }
}

TEST_F(PlatformerTest, StillKindsDoNotEvenBob) {
    for (EventPlat kind : {EventPlat(0), EventPlat(7)}) {
        platforms.clear();
        // A rate of 6 would change the velocity by 0.1 every frame, so half a second of bobbing
        // could not go unnoticed.
        Platformer* p = make(kind, 400, DirRight, 60, 6);
        step(30);
        EXPECT_EQ(p->getPosition(), stage::Vec2(400, 500)) << kind;
    }
}

// The bobbing turns when its velocity reaches the kind's threshold, compared as the exact decimal
// in double precision: a float 0.22 (0.2199999988) has not reached 0.22, a float 0.1 (0.1000000015)
// has passed 0.1. One step of a whole second makes the velocity exactly -speedY.
TEST_F(PlatformerTest, BobbingTurnsAtTheKindsThresholdInDoublePrecision) {
    struct Case {
        EventPlat kind;
        float speedY;
        int wantBobDir;
    };
    // Pairs of values close in on the turning point: the move kind goes on at 0.19 and turns at
    // 0.2, the floating kind at 0.09 and 0.1, the short kind at 0.13 and 0.14. For the loop kind
    // 0.22f still goes on, and 0.2201f turns.
    const Case cases[] = {
        {PlatMove, 0.19f, 1},  {PlatMove, 0.2f, -1},  {PlatBlink, 0.2f, -1},     {PlatOpacity, 0.2f, -1},
        {PlatFloat, 0.09f, 1}, {PlatFloat, 0.1f, -1}, {PlatShortMove, 0.13f, 1}, {PlatShortMove, 0.14f, -1},
        {PlatLoop, 0.2f, 1},   {PlatLoop, 0.22f, 1},  {PlatLoop, 0.2201f, -1},
    };
    for (const Case& c : cases) {
        // Made directly and not through the fixture, so that no frame steps it in between. A speed
        // of 0 keeps the horizontal movement out of the test.
        Platformer* p = Platformer::createWithSpeed(0, "plat.png", stage::Vec2(400, 500), DirRight, c.kind,
                                                    JumpNone, 1, c.speedY);
        p->update(1.0f);
        // Direction 1 means the velocity is falling, so one second takes it from 0 to -speedY.
        EXPECT_FLOAT_EQ(p->getBobSpeed(), -c.speedY);
        EXPECT_FLOAT_EQ(p->getPositionY(), 500 - c.speedY) << "the bobbing is a step per frame";
        EXPECT_EQ(p->getBobDir(), c.wantBobDir) << "kind " << c.kind << ", speedY " << c.speedY;
        // Kinds that turned now gain velocity. From -0.2, two seconds at 0.2 a second give -0.2 +
        // 0.4 = 0.2, which must turn them back.
        if (c.wantBobDir == -1) {
            // on the way up the velocity comes to exactly +speedY
            p->update(2.0f);
            EXPECT_FLOAT_EQ(p->getBobSpeed(), c.speedY);
            EXPECT_EQ(p->getBobDir(), 1) << "kind " << c.kind << " rising";
        }
    }
}

// A bobbing platform sinks, turns, rises and turns again: its velocity stays near the threshold
// band and its height comes back, with no drift over the cycles.
TEST_F(PlatformerTest, BobbingIsATriangleWaveWithoutDrift) {
    Platformer* p = make(PlatFloat, 400, DirRight, 0, 0.6f); // 0.01 a frame, threshold 0.1
    // Stepped along with the other one as a control. Without a rate it has to stay exactly where
    // it was made.
    Platformer* still = make(PlatFloat, 400, DirRight, 0, 0);
    float lowest = 500, highest = 500, fastest = 0;
    std::vector<float> startsOfCycle;
    int lastDir = p->getBobDir();
    step();
    // The velocity after one frame is 0.6 / 60 = 0.01. Had it been scaled by the frame time again,
    // the platform would have sunk by less than 0.0002.
    EXPECT_NEAR(p->getPositionY(), 500 - 0.01f, 1e-4) << "the velocity is added once a frame, unscaled";
    // From -0.1 to 0.1 takes about twenty steps of 0.01, and as many back, so 600 frames hold
    // about fifteen cycles.
    for (int i = 0; i < 600; ++i) {
        step();
        lowest = std::min(lowest, p->getPositionY());
        highest = std::max(highest, p->getPositionY());
        fastest = std::max(fastest, std::abs(p->getBobSpeed()));
        // Notes the height each time the falling velocity turns. That is the same phase of every
        // cycle, so the first and last heights can be compared to find drift.
        if (lastDir == 1 && p->getBobDir() == -1)
            startsOfCycle.push_back(p->getPositionY());
        lastDir = p->getBobDir();
    }
    // The velocity is tested after each change, so it may pass the threshold by one step of 0.01.
    // The extra 0.001 is for rounding.
    EXPECT_LT(fastest, 0.1f + 0.011f);
    EXPECT_GT(fastest, 0.1f - 0.011f);
    EXPECT_LT(highest - lowest, 3.0f);
    ASSERT_GE(startsOfCycle.size(), 3u);
    EXPECT_NEAR(startsOfCycle.back(), startsOfCycle.front(), 0.05);
    EXPECT_EQ(still->getPosition(), stage::Vec2(400, 500)) << "speedY 0 never bobs";

    // Puts the bobbing back to its beginning, with no velocity and the falling direction, whatever
    // phase it was in.
    p->platY();
    EXPECT_FLOAT_EQ(p->getBobSpeed(), 0);
    EXPECT_EQ(p->getBobDir(), 1);
}

TEST_F(PlatformerTest, GuideLinesAreDrawnOnceAndCleared) {
    Platformer* p = make(PlatMove, 400, DirRight);
    // The guides are not made with the platform but by the first jumpLine, so cleaning has to cope
    // with their absence.
    p->cleanLine(); // nothing to clean yet
    EXPECT_EQ(p->getJumpLineLeft(), nullptr);

    p->jumpLine();
    stage::DrawNode* left = p->getJumpLineLeft();
    stage::DrawNode* right = p->getJumpLineRight();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getParent(), p);
    EXPECT_EQ(left->getLocalZOrder(), 1);
    EXPECT_EQ(right->getLocalZOrder(), 1);
    ASSERT_FALSE(left->triangles().empty());
    // Finds the box around all the triangles of a guide. The limits start far outside any drawing,
    // so the first vertex replaces them.
    auto spans = [](stage::DrawNode* n, float& minX, float& maxX, float& minY, float& maxY) {
        minX = minY = 1e9f;
        maxX = maxY = -1e9f;
        for (const auto& v : n->triangles()) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
    };
    float x0, x1, y0, y1;
    spans(left, x0, x1, y0, y1); // segment (0, 25) to (30, 40), 2 thick
    EXPECT_NEAR(x0, -2, 0.1);
    EXPECT_NEAR(x1, 32, 0.1);
    EXPECT_NEAR(y0, 23, 0.1);
    EXPECT_NEAR(y1, 42, 0.1);
    spans(right, x0, x1, y0, y1); // segment (200, 25) to (170, 40)
    // The mirror image of the left guide on the 200 wide platform: 200 - 30 = 170, less 2 for the
    // thickness, gives 168, and 200 + 2 gives 202.
    EXPECT_NEAR(x0, 168, 0.1);
    EXPECT_NEAR(x1, 202, 0.1);
    // One vertex is enough to check the colour, an opaque green.
    const stage::Vertex& v = left->triangles().front();
    EXPECT_EQ(v.r, 0);
    EXPECT_EQ(v.g, 255);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 255);

    const std::size_t children = p->getChildrenCount();
    const std::size_t triangles = left->triangles().size();
    // A second call must neither add nodes nor pile more triangles onto the ones already there.
    p->jumpLine();
    EXPECT_EQ(p->getChildrenCount(), children) << "drawing again reuses the two guides";
    EXPECT_EQ(left->triangles().size(), triangles);

    // Empties the drawings but keeps the nodes, which is why both pointers can still be read
    // below.
    p->cleanLine();
    EXPECT_TRUE(left->triangles().empty());
    EXPECT_TRUE(right->triangles().empty());
}

TEST_F(PlatformerTest, RemoveSPTakesTheNodeOffAndStopsIt) {
    Platformer* p = make(PlatMove, 400, DirRight);
    stage::Node* effect = stage::Node::create();
    p->addChild(effect);
    // A delay of 5 s is certain to be still running when the node is removed, so a count of 0
    // afterwards means it was stopped.
    effect->runAction(stage::DelayTime::create(5));
    // Holds the node alive. Its parent may be the last owner, and the checks below read the node
    // after it has been taken off.
    stage::RefPtr<stage::Node> keep(effect);
    p->removeSP(effect);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
    // A null node is accepted and ignored.
    p->removeSP(nullptr);
}

} // namespace
