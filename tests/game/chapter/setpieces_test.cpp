/*
 * Plays the scripted set pieces of MainGame one at a time: the black hole, the change to the
 * interlude, the flying chapter and the hidden chapter's opening. A test opens a chapter through
 * the fixture, sets the public state the piece depends on, calls its method directly and then
 * reads state, log lines or child nodes. Effects that come later are reached with wait, often once
 * just before and once just after the moment they are due.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/StoryFixture.h"

#include <gtest/gtest.h>

namespace {

class SetPiecesTest : public chaptertest::StoryFixture {};

TEST_F(SetPiecesTest, BlackHoleSwallowsTheCharacterThenTheHeroSpeaks) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    set(keys::EnteredBlackHole, true);
    Npc* swallowed = addCharacter(game, 1, 1, stage::Vec2(300, 400));
    // Moves the new character from the back of the list to index 0, keeping the list's length; it
    // is the one whose scale must end at 0.
    game->npcs.insert(game->npcs.begin(), game->npcs.back());
    game->npcs.pop_back();
    game->blackHole();
    EXPECT_FALSE(get(keys::EnteredBlackHole));
    EXPECT_TRUE(game->performanceDone);
    // The two waits bracket the hero's line: dialog 301 must not be set at 3.8 seconds but must be
    // by 4.2.
    wait(3.8f);
    EXPECT_NE(game->getNpc()->getNpcDialog(), 301);
    wait(0.4f);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 301);
    EXPECT_FLOAT_EQ(swallowed->getScale(), 0);
}

TEST_F(SetPiecesTest, BlackHoleWithoutCharactersOrBackdropsStillLeadsOn) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    game->npcs.clear();
    game->scene2 = nullptr;
    game->sceneFar = nullptr;
    game->sceneNear = nullptr;
    game->blackHole();
    wait(4.2f);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 301);
}

TEST_F(SetPiecesTest, LevelOnePerformanceFlipsToTheInterlude) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    set(keys::gameOverNum, 3);
    stage::LogCapture log;
    game->performanceLoading();
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_EQ(get(keys::gameOverNum), 0);
    EXPECT_EQ(log.count("enter level 1 with first scene"), 1);
    wait(1.2f);
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getName(), "interlude");
}

TEST_F(SetPiecesTest, FlyingChapterFailsOnceAndWinsOnce) {
    MainGame* game = open(1, 5);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getChapterType(), 10);
    stage::LogCapture log;
    // Off the start platform and with no speed of his own, the hero's height is decided by
    // setPosition alone.
    game->onStartPlat = false;
    game->jumpSpeed = 0;
    game->getPlayer()->setPosition(300, -500);
    game->flyUpdate(chaptertest::kStep);
    // A second update at the same height must not report the same fall again.
    game->flyUpdate(chaptertest::kStep);
    EXPECT_EQ(log.count("platformupdate enter failcallback"), 1);
    game->getPlayer()->setPosition(300, 200); // relived: a new fall fails again
    game->flyUpdate(chaptertest::kStep);
    game->getPlayer()->setPosition(300, -500);
    game->flyUpdate(chaptertest::kStep);
    EXPECT_EQ(log.count("platformupdate enter failcallback"), 2);

    MainGame* second = open(1, 5);
    ASSERT_NE(second, nullptr);
    second->onStartPlat = false;
    second->jumpSpeed = 0;
    // At 3100 the flight is won; the repeated update must not log the victory twice.
    second->getPlayer()->setPosition(300, 3100);
    second->flyUpdate(chaptertest::kStep);
    second->flyUpdate(chaptertest::kStep);
    EXPECT_TRUE(second->levelEnding);
    EXPECT_EQ(log.count("fly high congratulations"), 1);
}

TEST_F(SetPiecesTest, FlyingHeroFailsFromFourHundredBelowTheStartDown) {
    struct Case {
        float y;
        bool fails;
    };
    // The limit itself counts as a fall: -399.5 still flies, -400 fails.
    for (const Case c : {Case{-399.5f, false}, Case{-400, true}, Case{-1200, true}, Case{0, false}}) {
        SCOPED_TRACE(c.y);
        MainGame* game = open(1, 5);
        ASSERT_NE(game, nullptr);
        game->onStartPlat = false;
        game->jumpSpeed = 0;
        game->getPlayer()->setPosition(300, c.y);
        // Created per case, after open, so the count covers this one update.
        stage::LogCapture log;
        game->flyUpdate(0); // no time: the hero stays where it is put
        EXPECT_EQ(log.count("platformupdate enter failcallback"), c.fails ? 1 : 0);
        EXPECT_EQ(game->isPaused, c.fails);
        EXPECT_EQ(game->getPlayer()->getheroState() == 8, c.fails);
    }
}

TEST_F(SetPiecesTest, FlyingViewScrollsOncePerScreen) {
    MainGame* game = open(1, 5);
    ASSERT_NE(game, nullptr);
    game->onStartPlat = false;
    game->jumpSpeed = 0;
    game->jumpScreenNum = 0;
    game->getPlayer()->setPosition(300, 800);
    game->flyUpdate(0);
    // The hero is still at 800, yet the screen number must stay at 1 and not reach 2.
    game->flyUpdate(0);
    EXPECT_EQ(game->jumpScreenNum, 1);
}

TEST_F(SetPiecesTest, OpeningOfTheHiddenChapterOnlyWhileItsTalkRuns) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    game->heroTalkOn = false;
    // An unchanged child count shows that littleCG added nothing while heroTalkOn was false.
    const size_t before = game->getChildren().size();
    game->littleCG();
    EXPECT_EQ(game->getChildren().size(), before);
    game->heroTalkOn = true;
    game->littleCG();
    EXPECT_NE(game->getChildByTag(14), nullptr);
    wait(24.6f);
    EXPECT_EQ(game->getChildByTag(14), nullptr);
    EXPECT_EQ(game->getChildByTag(13), nullptr);
}

} // namespace
