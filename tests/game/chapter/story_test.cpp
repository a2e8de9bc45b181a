#include "game/actors/Npc.h"
#include "game/app/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/StoryFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class StoryTest : public chaptertest::StoryFixture {};

struct FlagStep {
    int key;
    const char* logLine;
    std::vector<const BoolKey*> flags;
};

TEST_F(StoryTest, FlagStepsStoreTheirFlagsAndConsumeTheKeyOnce) {
    const FlagStep steps[] = {
        {21, "n_meteor", {&keys::meteor, &keys::EnteredBlackHole}},
        {26, "little girl join your team.", {&keys::highTower, &keys::flower}},
        {34, "metoer rain is coming.", {&keys::StarryWillComeBack}},
        {62, "Princess be a King.", {&keys::QueenMona}},
        {33, "Stary fade out.", {&keys::willMeetMaddy}},
    };
    for (const FlagStep& s : steps) {
        SCOPED_TRACE(s.key);
        stage::Settings::shared().clear();
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        Npc* who = posting(game, s.key);
        stage::LogCapture log;
        game->mainLineUpdate(0);
        game->mainLineUpdate(0);
        EXPECT_EQ(who->getNpcKeys(), 0);
        EXPECT_EQ(log.count(s.logLine), 1);
        for (const BoolKey* flag : s.flags)
            EXPECT_TRUE(get(*flag));
    }
}

TEST_F(StoryTest, AKeyNoStepNamesIsLeftOnTheCharacter) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    Npc* who = posting(game, 12);
    game->mainLineUpdate(0);
    EXPECT_EQ(who->getNpcKeys(), 12);
}

TEST_F(StoryTest, TwoCharactersRunTheirStepsInTheSameFrame) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 34);
    posting(game, 62);
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::StarryWillComeBack));
    EXPECT_TRUE(game->queenCrowned);
}

TEST_F(StoryTest, RelivesOfTheSpeechActorAndOfStep72AddUp) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    game->getNpc()->setNpcKeys(22); // first grant: exactly 3, "relive" set
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::relive));
    EXPECT_EQ(get(keys::reliveItemNumber), 3);
    game->getNpc()->setNpcKeys(22);
    game->mainLineUpdate(0);
    EXPECT_EQ(get(keys::reliveItemNumber), 6);

    stage::Settings::shared().clear();
    posting(game, 72); // two relives before any grant: the grant that follows adds to them
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::meteor));
    EXPECT_TRUE(get(keys::relive));
    game->getNpc()->setNpcKeys(22);
    game->mainLineUpdate(0);
    EXPECT_EQ(get(keys::reliveItemNumber), 5);
}

TEST_F(StoryTest, TimedStepWinsTheChapterAfterItsWait) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 28);
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::findDogThree));
    wait(0.8f);
    EXPECT_FALSE(game->levelEnding);
    wait(0.4f);
    EXPECT_TRUE(game->levelEnding);
}

TEST_F(StoryTest, AnsweringNoToGoingOnRestartsAtChapterSix) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    set(keys::VemoMemory, true);
    set(keys::TalkingButtonChoice, false);
    posting(game, 96);
    stage::Scene* before = director()->getRunningScene();
    game->mainLineUpdate(0);
    EXPECT_EQ(get(keys::CurrentChapter), 6);
    EXPECT_FALSE(get(keys::VemoMemory));
    wait(0.6f);
    EXPECT_NE(director()->getRunningScene(), before);
}

TEST_F(StoryTest, AnsweringYesToGoingOnWatchesTheHeroOnce) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    set(keys::TalkingButtonChoice, true);
    posting(game, 96);
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(game->isScheduled(&MainGame::checkMainPointUpdate));
    set(keys::VemoMemory, true);
    game->isStand = false;
    game->checkMainPointUpdate(0);
    EXPECT_FALSE(game->isScheduled(&MainGame::checkMainPointUpdate));
}

TEST_F(StoryTest, StepsNamingMissingCharactersAreSkippedAndLogged) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    game->npcs.clear();
    Npc* who = posting(game, 45); // character #6 does not exist
    stage::LogCapture log;
    game->mainLineUpdate(0);
    EXPECT_EQ(who->getNpcKeys(), 0);
    EXPECT_EQ(log.count("character #6 is missing"), 1);
    for (int key : {43, 46, 53, 61, 5})
        posting(game, key);
    game->mainLineUpdate(0); // none of them may fault
    wait(1.0f);
}

TEST_F(StoryTest, StarryIsRemovedSafelyWhenAbsentOrAlreadyGone) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    Npc* who = posting(game, 35); // chapter -3 never makes her
    game->mainLineUpdate(0);
    EXPECT_EQ(who->getNpcKeys(), 0);
    who->setNpcKeys(32);
    game->mainLineUpdate(0);
    ASSERT_NE(game->starryNpc.get(), nullptr);
    EXPECT_EQ(game->starryNpc->getParent(), game->getPlayLayer());
    who->setNpcKeys(33);
    game->mainLineUpdate(0);
    who->setNpcKeys(35); // the second removal of the same node
    game->mainLineUpdate(0);
    EXPECT_EQ(game->starryNpc->getParent(), nullptr);
}

TEST_F(StoryTest, MeteorShowerRainsFifteenMeteorsThenWins) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 35);
    stage::LogCapture log;
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("metoer main line is over."), 15);
    wait(9.8f);
    EXPECT_FALSE(game->levelEnding);
    wait(0.4f);
    EXPECT_TRUE(game->levelEnding);
}

TEST_F(StoryTest, EscortChecksOfTheHiddenChapterFireOnce) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getChapter(), -15);
    game->npcs.clear();
    Npc* princess = addCharacter(game, 1, 1, stage::Vec2(300, 0));
    Npc* soldier = addCharacter(game, 1, 1, stage::Vec2(300, 500));
    Npc* mother = addCharacter(game, 1, 1, stage::Vec2(300, 1000));
    Npc* devil = addCharacter(game, 1, 1, stage::Vec2(300, 5000));
    game->escortActive = true;
    stage::LogCapture log;
    game->mainLineUpdate(0);
    EXPECT_FLOAT_EQ(soldier->getPositionY(), -100);
    EXPECT_TRUE(game->escortActive);

    mother->setPositionY(350);
    game->mainLineUpdate(0);
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("princess fall in the trip."), 1);
    EXPECT_FALSE(game->escortActive);
    EXPECT_TRUE(game->escortHalted);

    game->escortActive = true; // the trip needs the following, the devil does not
    game->followPrincess = false;
    devil->setPositionY(princess->getPositionY() + 250);
    game->mainLineUpdate(0);
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("princess fall in the trip."), 1);
    EXPECT_EQ(log.count("princess meet the devil."), 1);
    EXPECT_FALSE(game->escortActive);
}

TEST_F(StoryTest, MemoryChapterTalkStartsWhenTheHeroPassesTheGeneral) {
    struct Case {
        float above; // the general's height over the hero
        int dialog;  // the general's dialog after the check
    };
    for (const Case c : {Case{100, 2}, Case{-50, 1}}) {
        SCOPED_TRACE(c.above);
        stage::Settings::shared().clear();
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        game->npcs.clear();
        const float heroY = game->getPlayer()->getPositionY();
        Npc* general = addCharacter(game, 1, 1, stage::Vec2(300, heroY + c.above));
        set(keys::npcMainPoint, 1);
        game->schedule(&MainGame::checkMainPointUpdate, 1.0f / 60);
        game->isStand = false;
        game->checkMainPointUpdate(0); // the memory has not begun: the poll goes on
        EXPECT_TRUE(game->isScheduled(&MainGame::checkMainPointUpdate));
        set(keys::VemoMemory, true);
        game->checkMainPointUpdate(0);
        EXPECT_FALSE(game->isScheduled(&MainGame::checkMainPointUpdate));
        EXPECT_EQ(general->getNpcDialog(), c.dialog);
    }
}

TEST_F(StoryTest, BlackHoleChoiceOfTheSpeechActor) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    game->levelEnding = true; // the question comes at the black hole's victory
    set(keys::TalkingButtonChoice, false);
    game->getNpc()->setNpcKeys(24);
    game->mainLineUpdate(0);
    EXPECT_EQ(game->getChapterType(), 0);
    EXPECT_TRUE(game->levelEnding);
    // staying out of the hole plays the plain victory to its end buttons
    wait(15);
    EXPECT_TRUE(game->endButtonsShown);
}

TEST_F(StoryTest, MainLinkTalkingStartsTheHerosTalkOnlyInTypeOne) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    game->mainLinkTalking();
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 301);
    game->chapterType = 0;
    game->getNpc()->setNpcDialog(7);
    game->mainLinkTalking();
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 7);
}

// The devil's cave: the follower rule holds the flame on character #0 every frame, yet the darkness
// step must bring it to the hero, and the step that flies the characters up gives it back.
TEST_F(StoryTest, DevilCaveFlameRisesToTheHeroThenReturnsToItsCarrier) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    game->chapter = -27; // the follower rule of level 3, not the escort of -15
    game->heroTalkOn = false;
    game->npcs.clear();
    Npc* mona = addCharacter(game, 1, 1, stage::Vec2(300, 520));
    addCharacter(game, 1, 1, stage::Vec2(300, 766));
    ASSERT_NE(game->flameParticle, nullptr);
    const stage::Vec2 hero = game->player->getPosition();
    game->getNpc()->setNpcKeys(48);
    game->mainLineUpdate(0);
    wait(4.5f);
    EXPECT_NEAR(game->flameParticle->getPositionX(), hero.x, 1);
    EXPECT_NEAR(game->flameParticle->getPositionY(), hero.y + 160, 1);

    mona->setNpcKeys(5);
    game->mainLineUpdate(0);
    wait(5.0f);
    EXPECT_FALSE(game->flameWithHero);
    EXPECT_EQ(game->flameParticle->getPosition(), mona->getPosition());
}

// The devil's cave -15: its opening (the captions and the hero's talk) plays until the princess
// moves up with the flame (step 50); a restart before that plays it again. While it runs the king's
// light stays with the flame, below the screen and then on its way up to the hero (step 48), so the
// flame is seen through the fog.
TEST_F(StoryTest, DevilsCaveOpeningCountsAsSeenOnlyOnceItHasPlayed) {
    const NamedKey<bool> seen = keys::hideLevelChapter(2, -15);
    {
        MainGame* game = open(2, -15);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->heroTalkOn);
        step();
        EXPECT_FALSE(get(seen));
    }
    stage::LogCapture log;
    MainGame* game = open(2, -15); // left during the opening: it plays again
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(log.count("start hide chaper level 02 ,chapter -15,talk number 30"), 1);
    ASSERT_TRUE(game->heroTalkOn);
    ASSERT_NE(game->flameParticle, nullptr);
    ASSERT_FALSE(game->npcLights.empty());
    const stage::Vec2 start = game->getPlayer()->getPosition();
    EXPECT_EQ(game->flameParticle->getPosition(), start - stage::Vec2(0, 1500));
    step();
    const stage::Vec2 hero = game->getPlayer()->getPosition();
    for (const auto* lights : {&game->npcFogStencils, &game->npcLights, &game->npcLightStencils})
        EXPECT_EQ((*lights)[0]->getPosition(), game->flameParticle->getPosition());

    game->npcs.clear();
    Npc* princess = addCharacter(game, 1, 1, stage::Vec2(300, hero.y + 600));
    game->getNpc()->setNpcKeys(48); // the opening talk ends
    step();
    EXPECT_EQ(log.count("Vemo first enter the The devil's cave."), 1);
    wait(2.5f); // half way up
    const stage::Vec2 rising = game->flameParticle->getPosition();
    EXPECT_GT(rising.y, hero.y - 1500);
    EXPECT_LT(rising.y, hero.y + 160);
    EXPECT_EQ(game->npcLights[0]->getPosition(), rising);
    wait(1.6f);
    EXPECT_NEAR(game->flameParticle->getPositionY(), hero.y + 160, 1);
    EXPECT_EQ(game->npcFogStencils[0]->getPosition(), game->flameParticle->getPosition());

    princess->setNpcKeys(49);
    step();
    EXPECT_EQ(log.count("Vemo send fire to her."), 1);
    EXPECT_FALSE(get(seen));
    princess->setNpcKeys(50);
    step(2);
    EXPECT_EQ(log.count("princess move to higher place."), 1);
    EXPECT_FALSE(game->heroTalkOn);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(get(seen));

    MainGame* again = open(2, -15);
    EXPECT_FALSE(again->heroTalkOn);
    EXPECT_TRUE(again->energyEnabled);
}

// The General's Rock: the meeting fires once (the general is gone from the scene by the end, yet
// stays in the list of characters), and the jump control stays off until the king's sacrifice.
TEST_F(StoryTest, GeneralsRockMeetingPlaysOnceWithTheControlOff) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    game->chapter = 6;
    game->npcs.clear();
    Npc* king = addCharacter(game, 1, 1, stage::Vec2(300, 1700));
    addCharacter(game, 1, 1, stage::Vec2(300, 1946));
    addCharacter(game, 1, 1, stage::Vec2(300, 1905));
    game->escortActive = true;
    game->energyEnabled = true;
    stage::LogCapture log;
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("The king meet general."), 1);
    EXPECT_FALSE(game->energyEnabled);
    game->escortActive = true; // the follower rule walks the king on again
    game->energyEnabled = true; // a screen change hands the control back
    game->mainLineUpdate(0);
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("The king meet general."), 1);
    EXPECT_FALSE(game->energyEnabled);

    game->isStand = true;
    king->setNpcKeys(61);
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
}

} // namespace
