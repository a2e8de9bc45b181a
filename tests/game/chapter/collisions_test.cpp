/*
 * Checks what crushUpdate does in a frame when the hero meets road blocks, spikes, trigger
 * characters and the follower. The tests set the state by hand, often with fly() for the hero's
 * place and speed, run a frame and read back jumpSpeed, flags and positions; where an action has
 * to run out, step() or wait() lets time pass. Flags such as stabbed, escortActive and fallStarted
 * stay set between frames and decide what the next frame may do. Several tests therefore run more
 * than one frame, to tell an effect that happens once from one that repeats.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <gtest/gtest.h>

namespace {

class CollisionsTest : public chaptertest::ChapterFixture {};

TEST_F(CollisionsTest, RoadBlockKnocksARisingHeroBackEveryFrameItIsInside) {
    MainGame* game = open(1, 8); // road blocks of 200 x 200 from setting18
    stage::Sprite* block = game->crushBlocks[0];
    fly(game, block->getPositionX(), block->getPositionY(), 1000, 0);
    stage::LogCapture log;
    // Each hit takes 482.4 off the speed: 1000 becomes 517.6, then 35.2, then -447.2. The third
    // hit still counts in full because 35.2 is a rising speed; the fourth call finds the hero
    // falling and changes nothing.
    const float expected[] = {517.6f, 35.2f, -447.2f, -447.2f}; // no more once it falls
    for (float speed : expected) {
        game->crushUpdate(0);
        EXPECT_NEAR(game->jumpSpeed, speed, 0.01);
    }
    EXPECT_EQ(log.count("crush = 1"), 3);
    EXPECT_FALSE(game->flyCrushed);

    // beside the block nothing happens
    fly(game, block->getPositionX(), block->getPositionY() + 150, 1000, 0);
    game->crushUpdate(0);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 1000);
}

TEST_F(CollisionsTest, RoadBlockInAFlyingChapterAlsoTakesTheControl) {
    MainGame* game = open(1, 5); // type 10
    // Set beforehand so that its loss through the block can be seen.
    game->energyEnabled = true;
    auto* block = stage::Sprite::createWithSpriteFrameName("blk.png");
    block->setPosition(400, 900);
    game->getPlayLayer()->addChild(block);
    // The layer gives the block its place on the stage, while crushBlocks is the list the
    // collision step goes through, so the block is entered in both.
    game->crushBlocks.emplace_back(block);
    fly(game, 400, 900, 600, 0);
    stage::LogCapture log;
    game->crushUpdate(0);
    // The knock is as strong as in the other chapter: 600 - 482.4 = 117.6.
    EXPECT_NEAR(game->jumpSpeed, 117.6, 0.01);
    EXPECT_TRUE(game->flyCrushed);
    EXPECT_FALSE(game->energyEnabled);
    EXPECT_EQ(log.count("fly high crushed."), 1);
}

TEST_F(CollisionsTest, SpikeThrowsTheHeroUpOnceAndKeepsItFromLanding) {
    MainGame* game = open(4, 1); // type 0
    stage::Sprite* stab = game->stabs[0];
    // the hero's spike box spans x - 32 to x + 32 and y - 168 to y - 164
    fly(game, stab->getPositionX(), stab->getPositionY() + 168, -300, 0);
    // The combo weakens the throw by 110 a step: with 1 the speed becomes 1166.67 - 110 = 1056.67.
    game->comboCount = 1;
    stage::LogCapture log;
    game->crushUpdate(0);
    EXPECT_TRUE(game->stabbed);
    EXPECT_NEAR(game->jumpSpeed, 1166.6666 - 110, 0.01);
    EXPECT_EQ(log.count("stab crush."), 1);
    // The logged speed is the one before the throw.
    EXPECT_EQ(log.count("stab crush player speed Y is -300.000000"), 1);

    // a second hit while stabbed does nothing
    game->jumpSpeed = 5;
    // The hero has not been moved off the spike, and 5 is a speed that no throw would leave, so
    // finding it unchanged shows that the stabbed flag held the second hit off.
    game->crushUpdate(0);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 5);
    EXPECT_EQ(log.count("stab crush."), 1);

    // no landing while stabbed
    landOn(game, game->getPlatforms()[2]);
    EXPECT_FALSE(game->isStand);
    EXPECT_EQ(game->landCount, 0);
}

TEST_F(CollisionsTest, SpikeOffItsPlatformsTopStaysBehindButStillHurts) {
    MainGame* game = open(4, 1);
    Platformer* plat = game->getPlatforms()[1];
    stage::Sprite* riding = game->stabs[0];
    stage::Sprite* loose = game->stabs[1];
    // A lift of 1 is enough for the spike to count as off the platform's top.
    loose->setPositionY(loose->getPositionY() + 1);
    const float looseX = loose->getPositionX();
    plat->setPositionX(plat->getPositionX() + 50);
    // The hero is far above, so this frame carries the spike along without hurting anyone.
    fly(game, 0, 5000, 0, 0);
    game->crushUpdate(0);
    // stabOffset holds platform x minus spike x. Subtracting it keeps the spike at its spot on the
    // platform: both move by 50.
    EXPECT_FLOAT_EQ(riding->getPositionX(), plat->getPositionX() - static_cast<float>(game->stabOffset[0]));
    EXPECT_FLOAT_EQ(loose->getPositionX(), looseX);

    // At 168 above the spike, the lower edge of the hero's spike box lies exactly on the spike's
    // position.
    fly(game, looseX, loose->getPositionY() + 168, 0, 0);
    game->crushUpdate(0);
    EXPECT_TRUE(game->stabbed);
}

TEST_F(CollisionsTest, FallSequenceClearsTheSpikeHitOnlyInTheTipTypes) {
    struct Case {
        int type;
        bool cleared;
    };
    const Case cases[] = {{0, true}, {1, true}, {8, true}, {9, true}, {2, false}, {3, false}, {10, false}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        MainGame* game = open(4, 1);
        // The type is changed on an opened game, so one chapter can serve for all eight types.
        game->chapterType = c.type;
        game->stabbed = true;
        // The callback serves as the way into the fall sequence, so no real fall has to be played.
        game->hud.pauseCallback();
        EXPECT_EQ(game->stabbed, !c.cleared);
    }
}

TEST_F(CollisionsTest, HelperLetsGoInsideItsWindow) {
    struct Case {
        int screens;
        float pressTime;
        int combo;
        bool released;
        float speed;
    };
    // first screen 20 s, second 40 s, later screens 0 s, each for 0.3 s
    const Case cases[] = {
        {0, 19.99f, 0, false, 0}, {0, 20.0f, 0, true, 1400}, {0, 20.29f, 2, true, 1180},
        {0, 20.31f, 0, false, 0}, {1, 20.1f, 0, false, 0},   {1, 40.1f, 1, true, 1290},
        {2, 0.0f, 0, true, 1400}, {3, 0.29f, 0, true, 1400}, {2, 0.31f, 0, false, 0},
    };
    // The launch speed is 1400 less 110 for each combo step: 1290 with 1 and 1180 with 2. The
    // window includes its start, as 20.0 releases. On the second screen 20.1 is too early, because
    // that window opens at 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screens << ", held " << c.pressTime << " s");
        MainGame* game = open(1, 8); // a trigger character stands in setting18
        Platformer* start = game->getPlatforms()[0];
        game->maxJumpScreenNum = c.screens;
        // Together these describe a press that the helper is holding; the frame has to end it
        // without a release by the player.
        game->helpLock = true;
        game->isPressing = true;
        game->pressTime = c.pressTime;
        game->comboCount = c.combo;
        game->jumpSpeed = 0;
        stage::LogCapture log;
        game->crushUpdate(0);
        EXPECT_EQ(game->helpLock, !c.released);
        EXPECT_EQ(game->isJumping, c.released);
        EXPECT_FLOAT_EQ(game->jumpSpeed, c.speed);
        if (!c.released)
            continue;
        EXPECT_FALSE(game->isPressing);
        EXPECT_FALSE(game->isStand);
        EXPECT_FALSE(game->onStartPlat);
        EXPECT_TRUE(game->freeX);
        EXPECT_EQ(game->currentPlat, nullptr);
        // The platform just left moves from currentPlat to lastPlat, and jumpStart keeps the point
        // of take-off.
        EXPECT_EQ(game->lastPlat, start);
        EXPECT_EQ(game->jumpStart, game->getPlayer()->getPosition());
        EXPECT_EQ(game->comboCount, c.combo);
        // the helper's launch makes no take-off check
        EXPECT_EQ(log.count("talk cursh is setting."), 0);
    }
}

TEST_F(CollisionsTest, TriggerCharacterTalksOnlyFromInsideItsBand) {
    MainGame* game = open(1, 8);
    ASSERT_EQ(game->crushNpcs.size(), 1u);
    Npc* trigger = game->crushNpcs[0];
    // at y 400, 200 high, band 40 to 90: take-offs from 400 - 100 + 40 = 340 to 400 + 90 = 490
    ASSERT_EQ(trigger->getPositionY(), 400);
    ASSERT_EQ(trigger->getContentSize().height, 200);
    struct Case {
        float heroY;
        bool talks;
    };
    // Both edges belong to the band, and one unit outside is silent. The lower edge is measured
    // from the character's foot (400 - 200 / 2), the upper one from its position.
    const Case cases[] = {{339, false}, {340, true}, {490, true}, {491, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroY);
        // Takes away the layer given in an earlier talking row; otherwise the row at 491 would
        // still find it set.
        trigger->setnpcTalkLayer(nullptr);
        game->getPlayer()->setPositionY(c.heroY);
        stage::LogCapture log;
        game->BKnpcCrush();
        // The first two lines are logged inside and outside the band alike; the third tells
        // whether the character talks.
        EXPECT_EQ(log.count("npc 26 talk cursh is setting."), 1);
        EXPECT_EQ(log.count("find a npc witch cursh is 1"), 1);
        EXPECT_EQ(log.count("crush npc is talking."), c.talks ? 1 : 0);
        EXPECT_EQ(trigger->getnpcTalkLayer(), c.talks ? game->getPlayLayer() : nullptr);
    }

    // an empty band never talks
    trigger->setNpcTriggerStart(300);
    // Start 300 puts the lower edge at 400 - 100 + 300 = 600 and end 100 puts the upper one at
    // 500, so no height can lie between them. The heights tried include both edges.
    trigger->setNpcTriggerEnd(100);
    for (float y : {300.0f, 450.0f, 500.0f, 600.0f}) {
        game->getPlayer()->setPositionY(y);
        stage::LogCapture log;
        game->BKnpcCrush();
        EXPECT_EQ(log.count("crush npc is talking."), 0) << y;
    }
}

TEST_F(CollisionsTest, TakeOffFromTheEnergyButtonAsksTheTriggerCharacters) {
    MainGame* game = open(1, 8);
    step();
    Npc* trigger = game->crushNpcs[0];
    // the band around the standing hero
    const float heroY = game->getPlayer()->getPositionY();
    // Places the character at heroY + 50. Its band then runs from heroY - 10 to heroY + 140, with
    // the hero 10 inside the lower edge.
    trigger->setPositionY(heroY + 100 - 40 - 10);
    stage::LogCapture log;
    press(game);
    release(game);
    ASSERT_TRUE(game->isJumping);
    // Unlike the helper's launch, a take-off by the button has to ask the trigger characters.
    EXPECT_EQ(log.count("crush npc is talking."), 1);
}

TEST_F(CollisionsTest, FollowerIsSentBackOncePerFall) {
    MainGame* game = open(2, -15);
    step();
    const float heroY = game->getPlayer()->getPositionY();
    Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, heroY + 500));
    game->escortHalted = true; // only the sending back moves it
    game->screenPlat = game->getPlatforms()[0];
    // The way back ends 360 above the platform in screenPlat, with x unchanged.
    const float back = game->screenPlat->getPositionY() + 360;

    stage::LogCapture log;
    game->fallStarted = true;
    // if the step ran every frame it would restart its 0.5 s wait each time and never arrive
    wait(1.6f);
    EXPECT_EQ(log.count("npc is back because game is failed."), 1);
    EXPECT_FALSE(game->escortActive);
    EXPECT_EQ(follower->getPosition(), stage::Vec2(300, back));

    // the next fall sends it back again
    game->fallStarted = false;
    // A frame with fallStarted off is needed in between; without it the second fall would count as
    // the first one going on.
    step();
    game->fallStarted = true;
    step();
    EXPECT_EQ(log.count("npc is back because game is failed."), 2);
}

// The follower sets off when the hero comes within 300 below it and stops once it is 760 or more
// above (never in level 3); after the escort it stays 240 above the hero, 60 in a flying chapter.
TEST_F(CollisionsTest, FollowerStartsWithin300StopsFrom760AndAfterTheEscortKeepsItsHeight) {
    struct Case {
        int level, chapter;
        float d; // follower y - hero y
        bool activeBefore, activeAfter;
    };
    // Both limits are tried from either side: 299 starts the escort and 300 does not, 760 stops it
    // and 759 does not. In level 3 it goes on even at 900.
    const Case cases[] = {
        {2, -15, 299, false, true}, {2, -15, 300, false, false}, {3, 2, 299, false, true},
        {2, -15, 760, true, false}, {2, -15, 759, true, true},   {3, 2, 900, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", d " << c.d << (c.activeBefore ? ", escorting" : ""));
        MainGame* game = open(c.level, c.chapter);
        const float heroY = game->getPlayer()->getPositionY();
        Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, heroY + c.d));
        // Sets the flag without starting a walk, so the rows that go on escorting also expect no
        // running action.
        game->escortActive = c.activeBefore;
        game->crushUpdate(0);
        EXPECT_EQ(game->escortActive, c.activeAfter);
        // a follower that sets off walks up; one that stops stands
        EXPECT_EQ(follower->getNumberOfRunningActions() > 0, c.activeAfter && !c.activeBefore);
    }

    struct Height {
        int type;
        float above;
    };
    for (const Height h : {Height{10, 60}, Height{2, 240}, Height{0, 240}}) {
        SCOPED_TRACE(testing::Message() << "type " << h.type);
        MainGame* game = open(3, 2);
        game->chapterType = h.type;
        game->escortDone = true;
        // 5000 is far from either result, so 1200 + 60 = 1260 or 1200 + 240 = 1440 has to come
        // from the rule. The follower's x is left alone.
        Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, 5000));
        game->getPlayer()->setPositionY(1200);
        game->crushUpdate(0);
        EXPECT_TRUE(game->escortActive);
        EXPECT_EQ(follower->getPosition(), stage::Vec2(300, 1200 + h.above));
        game->escortHalted = true; // held by the story: it stays where it is
        game->getPlayer()->setPositionY(1500);
        game->crushUpdate(0);
        // Without the halt the follower would have gone up with the hero to 1500 + h.above.
        EXPECT_EQ(follower->getPositionY(), 1200 + h.above);
    }
}

TEST_F(CollisionsTest, FollowerInLevelThreeIsNeverSentBack) {
    MainGame* game = open(3, 2);
    addCharacter(game, 21, 1, stage::Vec2(300, 5000));
    // In level 2 this flag sends the follower back; here it must not.
    game->fallStarted = true;
    stage::LogCapture log;
    game->crushUpdate(0);
    EXPECT_EQ(log.count("npc is back because game is failed."), 0);
}

TEST_F(CollisionsTest, FollowerRulesCopeWithFewCharacters) {
    struct Case {
        int level;
        int chapter;
    };
    for (const Case c : {Case{3, 2}, Case{2, -15}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", chapter " << c.chapter);
        MainGame* game = open(c.level, c.chapter);
        // A plain node is enough, as the test reads nothing but its position.
        auto* flame = stage::Node::create();
        game->getPlayLayer()->addChild(flame);
        game->effects.flameParticle = flame;
        // Neither a first nor a second character exists yet, so the rules must check the list
        // before they take an entry from it.
        game->crushUpdate(0); // no characters at all

        Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, 5000));
        game->queenCrowned = true; // the second character would carry the light: there is none
        // With queenCrowned set and one character present, the light falls back to the follower.
        game->crushUpdate(0);
        EXPECT_EQ(flame->getPosition(), follower->getPosition());
        game->queenCrowned = false;
        game->crushUpdate(0);
        EXPECT_EQ(flame->getPosition(), follower->getPosition());
    }
}

TEST_F(CollisionsTest, SecondCharacterRidesTheFollowerInEarlyLevelThreeChapters) {
    MainGame* game = open(3, 2);
    Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, 5000));
    Npc* second = addCharacter(game, 22, 1, stage::Vec2(500, 0));
    game->crushUpdate(0);
    // The second character takes its height from the follower, 246 above it, and keeps its own x
    // of 500.
    EXPECT_EQ(second->getPosition(), stage::Vec2(500, follower->getPositionY() + 246));
}

TEST_F(CollisionsTest, FollowerAlreadyPastItsGoalGetsThereAtOnce) {
    struct Case {
        int level;
        int chapter;
        float goalDy; // the goal relative to topPlatY
        float goalDx; // relative to the screen centre
    };
    // In level 3 the goal is 680 above topPlatY at the screen centre; in level 2 it is at topPlatY
    // itself, 100 left of the centre.
    for (const Case c : {Case{3, 2, 680, 0}, Case{2, -15, 0, -100}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        MainGame* game = open(c.level, c.chapter);
        const float goalY = game->topPlatY + c.goalDy;
        // above its goal and close above the hero: a move with a negative time would never end
        Npc* follower = addCharacter(game, 21, 1, stage::Vec2(300, goalY + 200));
        game->isStand = false;
        // The follower is 100 above the hero, within the 300 that start the escort, and already
        // 200 over its goal, so the way left to climb is -200.
        game->getPlayer()->setPositionY(goalY + 100);
        game->crushUpdate(0);
        EXPECT_TRUE(game->escortActive);
        // One frame has to be enough for the arrival, with no action left running.
        step();
        EXPECT_EQ(follower->getPosition(), stage::Vec2(stage::ScreenAnchors::center().x + c.goalDx, goalY));
        EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
    }
}

} // namespace
