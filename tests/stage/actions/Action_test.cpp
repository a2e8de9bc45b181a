/*
 * Drives each kind of action through the Director's main loop and compares the node's properties
 * with values worked out by hand. The fixture puts one node into a running scene. Most tests count
 * frames of 1/60 s, so 60 steps are one second, while a few pass longer frames to see where
 * leftover time goes. Refusals are checked by a null result together with captured log lines.
 */
#include "stage/actions/Action.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace stage;

namespace {

constexpr float kStep = 1.0f / 60;

::testing::AssertionResult sameAngle(float a, float b) {
    // Angles just either side of a full turn must match too: for 359.9995 and 0, d is 359.9995 and
    // 360 - d is 0.0005, which is under the limit.
    float d = std::fabs(std::fmod(a - b, 360.0f));
    if (std::min(d, 360 - d) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b << " modulo 360";
}

struct ActionTest : ::testing::Test {
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        Director::resetForTests();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::resetForTests(); }
    static void steps(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
};

} // namespace

TEST_F(ActionTest, AnIntervalEndsOnTheFrameItsDurationNames) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Sixty float steps of 1/60 need not add up to exactly 1, yet the action must still be running
    // after 59 and be finished, exactly on its target, after 60.
    steps(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPositionX(), 59, 1e-3);
    steps(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionTest, ASequenceHandsLeftoverTimeToItsNextStep) {
    // One long step crosses the boundary: the rest of it goes to the second move.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(1, Vec2(0, 100))));
    // The first move takes 0.1 s of this frame and the second gets the other 0.15 s, so y is 0.15
    // * 100 = 15.
    steps(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_NEAR(node->getPositionY(), 15, 1e-3);
    // The total is now 1.25 s, past the 1.1 s of the sequence, so y must stop at 100 and not run
    // over.
    steps(4, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, DelayFadeCallbackTimeline) {
    node->setOpacity(0);
    int calledAt = -1;
    int frame = 0;
    // The callback reads the loop counter by reference, so calledAt is the frame it ran in. The
    // delay ends at frame 180 and the fade at 180 + 120 = 300. The loop runs on to 400 because a
    // second call would overwrite calledAt and show up.
    node->runAction(Sequence::create(DelayTime::create(3), FadeIn::create(2),
                                     CallFunc::create([&] { calledAt = frame; })));
    for (frame = 1; frame <= 400; ++frame) {
        steps(1);
        if (frame == 180) {
            EXPECT_EQ(node->getOpacity(), 0);
        }
        if (frame == 240) {
            // Frame 240 is halfway through the fade: 255 / 2 = 127.5, and the tolerance allows
            // rounding either way.
            EXPECT_NEAR(node->getOpacity(), 128, 1);
        }
    }
    EXPECT_EQ(calledAt, 300);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, SequenceOfSpawnOfEasedMoves) {
    node->runAction(Sequence::create(Spawn::create(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2),
                                                   EaseOut::create(MoveBy::create(0.5f, Vec2(0, 50)), 2)),
                                     MoveBy::create(1, Vec2(0, -50))));
    steps(15); // 0.25 s
    // EaseIn with rate 2 squares the progress: 0.25 * 0.25 = 0.0625 of 100. EaseOut takes the root
    // instead, and its branch lasts only 0.5 s, so it is at progress 0.5 and has covered 0.707 of
    // 50.
    EXPECT_NEAR(node->getPositionX(), 100 * 0.0625f, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 50 * std::sqrt(0.5f), 1e-2);
    steps(15); // 0.5 s: the short branch is done, the long one goes on
    EXPECT_NEAR(node->getPositionX(), 25, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    steps(30); // 1 s: the spawn ends
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    // The spawn lasts as long as its longer branch, so the closing move starts at 1 s, not at 0.5
    // s. After 0.5 s of it y has come down from 50 to 25.
    steps(30);
    EXPECT_NEAR(node->getPositionY(), 25, 1e-2);
    steps(30);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversedActionsUndoTheOriginals) {
    // Position, scale and rotation start away from their defaults, so a reverse that merely reset
    // the node would fail.
    node->setPosition(10, 10);
    node->setScale(2);
    node->setRotation(30);
    auto* forward =
        Sequence::create(MoveBy::create(0.5f, Vec2(40, -20)), JumpBy::create(0.5f, Vec2(10, 0), 30, 2),
                         Spawn::create(ScaleBy::create(0.5f, 3), RotateBy::create(0.5f, 90, 45)),
                         EaseIn::create(MoveBy::create(0.5f, Vec2(0, 7)), 3));
    auto* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
    // Four steps of 0.5 s make 2 s each way, so the round trip takes 240 frames. The scale, for
    // one, goes from 2 to 6 and back to 2.
    node->runAction(Sequence::create(forward, backward));
    steps(240);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 10), 1e-3f));
    EXPECT_NEAR(node->getScale(), 2, 1e-4);
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);
    EXPECT_NEAR(node->getRotationY(), 0, 1e-3);
}

TEST_F(ActionTest, ReverseOfFadesAndInstantsAndAbsentReverses) {
    auto* fadeBack = FadeIn::create(1)->reverse();
    // The static type says nothing about which action came back, so the casts check the class of
    // the object itself.
    ASSERT_NE(dynamic_cast<FadeOut*>(fadeBack), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<DelayTime*>(DelayTime::create(2)->reverse()), nullptr);
    ProgressFromTo* p = ProgressFromTo::create(1, 20, 80)->reverse();
    ASSERT_NE(p, nullptr);

    LogCapture log;
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    // A container has no reverse when one of its steps has none: the null from ScaleTo makes the
    // whole sequence answer null, and the same goes for RepeatForever below.
    EXPECT_EQ(Sequence::create(DelayTime::create(1), ScaleTo::create(1, 2))->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(TintTo::create(1, 1, 2, 3))->reverse(), nullptr);
    // This is a lower bound because a container and the step inside it may both log.
    EXPECT_GE(log.count("no reverse"), 3);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverIntoTheNextRound) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++rounds; }))));
    // Rounds end at 0.5 and 1.0 s, leaving 0.2 s for the third. The next frame reaches 2.4 s and
    // ends the rounds at 1.5 and 2.0 s. If the leftovers were dropped, the count would fall
    // behind.
    steps(1, 1.2f);
    EXPECT_EQ(rounds, 2);
    steps(1, 1.2f);
    EXPECT_EQ(rounds, 4);
    steps(36); // 0.6 s at 1/60: 2.4 + 0.6 = 3.0
    EXPECT_EQ(rounds, 6);

    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // Ten frames of 0.3 s are 3 s, or 3 * 90 = 270 degrees. The fourth frame crosses the 1 s
    // boundary with 0.2 s to spare, which has to go into the next round.
    steps(10, 0.3f);
    EXPECT_NEAR(spinner->getRotation(), 270, 1e-3);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, Vec2(10, 0))), 3));
    // The callback opens each round, so the first frame already counts one call. After 31 frames
    // (0.517 s) the second round has begun.
    steps(1);
    EXPECT_EQ(calls, 1);
    steps(30);
    EXPECT_EQ(calls, 2);
    // This is far beyond the 1.5 s that three rounds need, so a fourth would show both in the
    // count and in x.
    steps(200);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, MovesStackWithOtherChanges) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 60)));
    steps(30);
    // Both moves are halfway when the node is shifted by hand. Each must add its own share to
    // wherever the node is: a move that wrote start plus offset would wipe out the 1000 and the
    // other move's part.
    node->setPosition(node->getPosition() + Vec2(1000, 0));
    steps(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(1060, 60), 1e-3f));
}

TEST_F(ActionTest, JumpsHopAndLand) {
    node->setPosition(100, 100);
    // Two hops in 1 s take 0.5 s each, so a hop peaks at 0.25 s, 50 above the line, when x has
    // covered a quarter of its 100 units.
    node->runAction(JumpTo::create(1, Vec2(200, 100), 50, 2));
    steps(15); // the top of the first hop
    EXPECT_NEAR(node->getPositionY(), 150, 1e-2);
    EXPECT_NEAR(node->getPositionX(), 125, 1e-2);
    steps(15); // landed between hops
    EXPECT_NEAR(node->getPositionY(), 100, 1e-2);
    steps(30);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(200, 100), 1e-3f));
}

TEST_F(ActionTest, AbsoluteActionsReachTheirTargets) {
    node->setRotation(350);
    node->setOpacity(200);
    node->setColor(Color3B(0, 100, 200));
    node->runAction(RotateTo::create(1, 10)); // the short way: +20
    node->runAction(ScaleTo::create(1, 2, 3));
    node->runAction(FadeTo::create(1, 100));
    node->runAction(TintTo::create(1, 200, 100, 0));
    // Five actions now run side by side on one node, each changing a different property.
    node->runAction(MoveTo::create(1, Vec2(-5, 5)));
    steps(30);
    // Halfway, the rotation is 350 + 10 = 360, which equals 0 as an angle. The opacity is midway
    // between 200 and 100, and the three colour channels meet at 100.
    EXPECT_TRUE(sameAngle(node->getRotation(), 0));
    EXPECT_NEAR(node->getOpacity(), 150, 1);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
    steps(30);
    EXPECT_TRUE(sameAngle(node->getRotation(), 10));
    EXPECT_NEAR(node->getRotation(), 370, 1e-3); // turned +20, not -340
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 0));
    EXPECT_EQ(node->getPosition(), Vec2(-5, 5));
}

TEST_F(ActionTest, RotationAboutTheVerticalAxis) {
    node->runAction(Spawn::create(RotateBy::createY(1.2f, 1800), MoveBy::create(1.2f, Vec2(-100, 0))));
    steps(36);
    // 36 frames are 0.6 s, half of the action. The angle is not wrapped at 360, so it reads 900,
    // and the plain rotation must stay untouched.
    EXPECT_NEAR(node->getRotationY(), 900, 1e-2);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    steps(36);
    EXPECT_NEAR(node->getRotationY(), 1800, 1e-3);
    // From 1800 to 1890 is a turn of 90, and the end is compared as an angle.
    node->runAction(RotateTo::createY(1, 1890));
    steps(60);
    EXPECT_TRUE(sameAngle(node->getRotationY(), 90));

    // A target several turns away spins rather than standing still.
    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RotateTo::create(4, 2160));
    steps(120);
    // 900 at half time means that the whole trip is 1800, five turns and not six. The end is
    // therefore compared modulo 360, where 1800 and 2160 are both 0.
    EXPECT_NEAR(spinner->getRotation(), 900, 1e-2);
    steps(120);
    EXPECT_TRUE(sameAngle(spinner->getRotation(), 2160));
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    node->runAction(Blink::create(1, 2)); // each half second: hidden, then shown
    // The checks fall at 0.1 s (hidden), 0.3 s (shown), 0.55 s (hidden again) and 1 s (finished).
    steps(6);
    EXPECT_FALSE(node->isVisible());
    steps(12);
    EXPECT_TRUE(node->isVisible());
    steps(15);
    EXPECT_FALSE(node->isVisible());
    steps(27);
    EXPECT_TRUE(node->isVisible());

    node->setVisible(false);
    node->runAction(Blink::create(1, 3))->setTag(4);
    // 20 frames are a third of a second, just where the first of three blinks gives way to the
    // second. Stopping there must bring back the state from before the action, whatever the blink
    // was showing.
    steps(20);
    node->stopActionByTag(4);
    EXPECT_FALSE(node->isVisible()); // back to how it started
}

TEST_F(ActionTest, InstantActions) {
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(7, 8)), FlipX::create(true)));
    // Instant actions take no time, so one frame runs all three steps of the sequence.
    steps(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_TRUE(node->isFlippedX());
    // The reverse of FlipX(true) sets the flip to false.
    node->runAction(Sequence::create(Show::create(), FlipX::create(true)->reverse()));
    steps(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->isFlippedX());

    Node* child = Node::create();
    // The scene may hold the last reference to the child, so this one keeps it readable after
    // RemoveSelf.
    RefPtr<Node> keep(child);
    scene->addChild(child);
    child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    steps(6);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ActionTest, ClonesRunIndependently) {
    auto* original = Sequence::create(MoveBy::create(1, Vec2(10, 0)), MoveBy::create(1, Vec2(0, 5)));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(original);
    other->runAction(original); // already running: the node runs a copy
    // The clone is made while the original is running, yet it must start from the beginning with
    // no target of its own. Both runs on this node add up to twice (10, 5).
    other->runAction(original->clone());
    steps(120);
    EXPECT_EQ(node->getPosition(), Vec2(10, 5));
    EXPECT_TRUE(other->getPosition().fuzzyEquals(Vec2(20, 10), 1e-4f));
}

TEST_F(ActionTest, TagsStopAndFind) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(1);
    node->runAction(RotateBy::create(1, 10))->setTag(2);
    node->runAction(ScaleBy::create(1, 2))->setTag(2);
    EXPECT_EQ(node->getActionByTag(1), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // Two actions carry tag 2 and this stops just one of them. stopAllActionsByTag then clears
    // what is left of that tag.
    node->stopActionByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The stopped action may be gone by now, so it is looked up by tag and the old pointer is not
    // used.
    EXPECT_EQ(node->getActionByTag(1), nullptr);
}

TEST_F(ActionTest, NullArgumentsAreRefusedWithoutCrashing) {
    LogCapture log;
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    FiniteTimeAction* none = nullptr;
    // The null step is dropped and the rest kept, so the duration is that of the delay alone.
    Sequence* s = Sequence::create(DelayTime::create(1), none);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 1);
    // There were five refusals above, and each must leave at least one line in the log.
    EXPECT_GE(log.lines().size(), 5u);
}
