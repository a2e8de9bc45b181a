/*
 * Drives a chapter through its failure paths and checks the settings, log lines, dialogs and
 * buttons that come out. A fall starts the drop to the fail platform, failTalking then chooses
 * between a tip, a relive question and the game over, and the answer comes back as a key on the
 * NPC that the next frame update reads. The cases share the global settings store, so stored
 * values go in before the chapter opens, and loops that need a fresh start clear the store first.
 * Many tests enter the path in the middle by calling one step directly with hand-set state.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItem.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using stage::Vec2;

// Chapters of level 1 by type: 1 is type 0 (letitgo 2, timeout 3, first screen 20 s, second 40 s),
// 2 type 12, 3 type 2 (a random column of six). Level 3, chapter 2 is a level-3 chapter of type 2.
class FailureTest : public chaptertest::ChapterFixture {
  protected:
    // The base set-up has to come first, and the HUD frames must be in place before a test opens a
    // chapter, since opening it builds the buttons these tests look at.
    void SetUp() override {
        ChapterFixture::SetUp();
        addHudFrames();
    }
    // A null node counts as hidden. A false result therefore also covers a button that was not
    // created, while a true result proves that it exists and is visible.
    static bool shown(const stage::Node* node) { return node && node->isVisible(); }
    /// The hero drops below the screen: the fall sequence starts, `failTalking` follows 0.9 s later.
    static void fall(MainGame* game) {
        // The hero keeps his x and is put at y -300 with a downward speed of -10, so the next
        // platform update finds him below the screen.
        fly(game, game->getPlayer()->getPositionX(), -300, -10, 0);
        // Calling the update with a time step of 0 triggers the fall without using up time, so the
        // waits in the callers count from this moment.
        game->platformUpdate(0);
        // A failed ASSERT leaves this helper but not the test that called it; the caller goes on
        // and reports its own failures too.
        ASSERT_TRUE(game->fallStarted);
    }
    // The end state shared by every way of losing. The again button is a parameter because it
    // depends on the chapter type, while home is expected in each case. EXPECT is used throughout,
    // so one run reports all the differences.
    static void expectGameOver(MainGame* game, bool again) {
        EXPECT_TRUE(game->isPaused);
        EXPECT_FALSE(game->energyEnabled);
        EXPECT_FALSE(game->getEnergyBtn()->isVisible());
        EXPECT_FALSE(shown(game->hud.pauseBtn));
        EXPECT_TRUE(shown(game->hud.homeBtn));
        EXPECT_EQ(shown(game->hud.againBtn), again);
    }
};

// The two waits bracket the 0.9 s delay: after 0.8 s the stored count is still 2, after 1.0 s it
// is 3, and that third failure brings dialog 230 with its picture.
TEST_F(FailureTest, FallOnTheNewestChapterCountsAndEndsInATip) {
    set(keys::Chapter, 1); // chapter 1 of level 1 is the newest
    set(keys::gameOverNum, 2);
    MainGame* game = open(1, 1);
    step();
    fall(game);
    wait(0.8f);
    EXPECT_EQ(get(keys::gameOverNum), 2);
    // The capture begins just before the talk is due, so the single match must come from this fall
    // and not from opening the chapter.
    stage::LogCapture log;
    wait(0.2f);
    EXPECT_EQ(get(keys::gameOverNum), 3);
    EXPECT_EQ(log.count("game over times = 3 display the picture."), 1);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 230);
    EXPECT_FALSE(game->isPaused); // the player jumps again from the fail platform
}

// Calls failTalking five times on one game, without real falls, to walk through the count: 230 at
// the first, the ordinary tip at the second, 230 again at the third, and 229 from the fourth on,
// where the chapter counts as passed.
TEST_F(FailureTest, TheNewestChapterOffersTheHelpAtTheFirstFallAndAgainAtTheThird) {
    set(keys::Chapter, 1);
    MainGame* game = open(1, 1);
    // Set once for the whole loop. It matters at the second failure, where 25 s is at least the 20
    // s of the first screen and so gives dialog 3 instead of 2.
    game->pressTime = 25; // held long enough for the first screen: the "timeout" tip
    const int dialogs[] = {230, 3, 230, 229, 229};
    for (int failure = 1; failure <= 5; ++failure) {
        SCOPED_TRACE(failure);
        // A new capture for each round keeps the counts per failure; with one shared capture the
        // line from round 1 would still be found in round 5.
        stage::LogCapture log;
        game->failTalking();
        EXPECT_EQ(get(keys::gameOverNum), failure);
        EXPECT_EQ(game->getNpc()->getNpcDialog(), dialogs[failure - 1]);
        EXPECT_EQ(log.count("game over times > 3 this chapter passed."), failure > 3 ? 1 : 0);
        EXPECT_EQ(log.count("game over times = 1 display the picture."), failure == 1 ? 1 : 0);
    }
}

// The stored chapter is 5 while chapter 1 is played, so the failure count stays 0 and the tip
// depends on the hold time alone.
TEST_F(FailureTest, TipsOnAnOlderChapterAreNeverCountedAndFollowTheHold) {
    struct Case {
        int screens;
        float held;
        int dialog;
        const char* logged;
    };
    // The limit itself belongs to the longer hold: on screen index 0, 20 s gives dialog 3 and 19.9
    // s gives dialog 2; on index 1 the limit is 40 s. The log numbers screens from 1, so index 0
    // is logged as screen 1. Index 2 gives 3 even with no hold, and logs nothing.
    const Case cases[] = {
        {0, 20, 3, "failed tips is screen num is 1."},  {0, 19.9f, 2, "failed tips is screen num is 1."},
        {1, 40, 3, "failed tips is screen num is 2."},  {1, 39, 2, "failed tips is screen num is 2."},
        {2, 0, 3, nullptr}, // later screens have no ideal hold
    };
    set(keys::Chapter, 5);
    // One game serves all the cases, because a failure on an older chapter leaves no count behind
    // that could change the next one.
    MainGame* game = open(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screens << ", held " << c.held);
        game->maxJumpScreenNum = c.screens;
        game->pressTime = c.held;
        stage::LogCapture log;
        game->failTalking();
        EXPECT_EQ(get(keys::gameOverNum), 0);
        EXPECT_EQ(game->getNpc()->getNpcDialog(), c.dialog);
        // The capture matches part of a line, so this common beginning finds the message for
        // either screen and also proves that later screens log neither.
        EXPECT_EQ(log.count("failed tips is screen num is"), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1);
        }
    }
}

// Chapter 1 is made the newest on purpose: in type 0 a failure here would be counted, so a count
// of 0 shows that the type alone keeps failTalking silent.
TEST_F(FailureTest, TypesWithoutTipsOrRelivesSayNothing) {
    set(keys::Chapter, 1);
    MainGame* game = open(1, 1);
    // Opening the chapter may already have set a dialog, so the check is that the number stays the
    // same, not that it is 0.
    const int before = game->getNpc()->getNpcDialog();
    for (int type : {5, 6, 7}) {
        // The type is overwritten after opening. The scene is still built as type 0, and just the
        // decisions made from here on follow the new type.
        game->chapterType = type;
        game->failTalking();
        EXPECT_EQ(game->getNpc()->getNpcDialog(), before);
        EXPECT_EQ(get(keys::gameOverNum), 0);
        EXPECT_FALSE(game->isPaused);
    }
}

// The question needs both the relive setting and at least one item; if either is missing, the
// failure goes straight to the game over. The dialog differs by type: 300 in chapter 3 (type 2)
// and 301 in chapter 2 (type 12).
TEST_F(FailureTest, ReliveChaptersAskOnlyWithAReliveItem) {
    struct Case {
        int chapter;
        bool relive;
        int items;
        int asks; // 0: straight to game over
    };
    const Case cases[] = {{3, true, 0, 0}, {3, false, 3, 0}, {3, true, 1, 300}, {2, true, 1, 301}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << ", relive " << c.relive << ", " << c.items);
        // Settings outlive the game object, so without this the relive flag and item count of one
        // case, and whatever its game over stored, would reach the next.
        stage::Settings::shared().clear();
        set(keys::relive, c.relive);
        set(keys::reliveItemNumber, c.items);
        MainGame* game = open(1, c.chapter);
        stage::LogCapture log;
        game->failTalking();
        EXPECT_EQ(log.count("enter relive scene. "), 1);
        if (c.asks == 0) {
            EXPECT_EQ(log.count("relive item number < 1 and is " + std::to_string(c.items)), 1);
            EXPECT_EQ(log.count("failTalking enter failcallback"), 1);
            EXPECT_EQ(game->getPlayer()->getheroState(), 8);
            expectGameOver(game, false);
        } else {
            EXPECT_EQ(game->getNpc()->getNpcDialog(), c.asks);
            // While the question waits, the game must not be paused: the answer is picked up by
            // the frame update, which stands still in a paused game.
            EXPECT_FALSE(game->isPaused);
        }
    }
}

// Climbs two screens, falls, answers yes, and checks that the hero is back at the start of screen
// 2 with one item fewer and the flight state cleared.
TEST_F(FailureTest, ReliveYesReturnsToTheHighestScreenReached) {
    set(keys::relive, true);
    set(keys::reliveItemNumber, 2);
    MainGame* game = open(1, 3); // type 2: screens of 1014
    step();
    const auto& plats = game->getPlatforms();
    // Making plats[2] and then plats[4] the current platform before nextLevel stands in for two
    // landings. Each 0.7 s wait lets the view finish its climb before the next one starts.
    game->currentPlat = plats[2];
    game->nextLevel();
    wait(0.7f);
    game->currentPlat = plats[4];
    game->nextLevel();
    wait(0.7f);
    ASSERT_EQ(game->jumpScreenNum, 2);
    // Kept before the fall, which makes the fail platform current. The relive has to bring back
    // this same platform object.
    Platformer* screenStart = game->screenPlat;
    ASSERT_EQ(screenStart, plats[4].get());

    fall(game);
    // Set by hand so that the relive has something to clear; an ordinary fall would leave it false
    // and the later check would prove nothing.
    game->stabbed = true;
    wait(1.0f);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 300);
    // The fall puts the current screen number back to 0, so the highest screen reached is the
    // value the relive climbs back to.
    EXPECT_EQ(game->maxJumpScreenNum, 2);
    EXPECT_FLOAT_EQ(game->getPlayLayer()->getPositionY(), 1136);

    // the bubble's yes button stores the answer; closing posts key 27
    set(keys::TalkingButtonChoice, true);
    stage::LogCapture log;
    // Key 27 stands for the closed bubble. The following step reads it together with the stored
    // choice and sets it back to 0, so one answer is not handled twice.
    game->getNpc()->setNpcKeys(27);
    step();
    EXPECT_EQ(game->getNpc()->getNpcKeys(), 0);
    EXPECT_EQ(get(keys::reliveItemNumber), 1);
    EXPECT_EQ(log.count("relive itme number is 1"), 1);
    EXPECT_FALSE(game->fallStarted);
    EXPECT_FALSE(game->stabbed);
    EXPECT_EQ(game->currentPlat, screenStart);
    EXPECT_FLOAT_EQ(game->getPlayer()->getPositionX(), screenStart->getPositionX());
    EXPECT_TRUE(game->isStand);
    EXPECT_FALSE(game->isJumping);
    EXPECT_EQ(game->landCount, 0);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 0);
    EXPECT_EQ(game->jumpScreenNum, 2);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(game->getEnergyBtn()->isVisible());
    EXPECT_TRUE(shown(game->hud.questionBtn));
    EXPECT_TRUE(game->hud.questionBtn->isEnabled());
    EXPECT_TRUE(shown(game->hud.reliveBtn));
    EXPECT_EQ(game->hud.reliveLabel->getString(), "1");
    EXPECT_FALSE(game->isPaused);

    wait(0.7f);
    // The view goes down by the 1136 of the fall and by two screens of 1014: 1136 - 1136 - 2028 =
    // -2028.
    EXPECT_NEAR(game->getPlayLayer()->getPositionY(), 1136 - 2 * 1014 - 1136, 0.01);
}

// A relive onto a platform that carries the hero (event 4) puts the hero on it exactly: no drift
// from where the last climb left it on its platform, no carry from the take-off.
TEST_F(FailureTest, ReliveOntoACarryingPlatformDropsTheCarryAndTheDrift) {
    struct Case {
        EventPlat event;
        bool freeXAfter;
        float lmoveAfter;
    };
    // On the PlatLoop platform the relive also drops the offset and the free movement; on the
    // PlatMove platform both keep their old values. The carry speed goes to 0 in either case.
    for (const Case c : {Case{PlatLoop, false, 0}, Case{PlatMove, true, 37}}) {
        SCOPED_TRACE(c.event);
        stage::Settings::shared().clear();
        set(keys::relive, true);
        set(keys::reliveItemNumber, 1);
        MainGame* game = open(1, 3); // type 2
        step();
        // Built by hand because the events of the random column are not fixed. It goes into the
        // play layer but not into the platform list; the relive reaches it through screenPlat.
        Platformer* screen = Platformer::createWithSpeed(100, "plat.png", Vec2(300, 500), DirRight, c.event, JumpNone, 1, 0);
        game->getPlayLayer()->addChild(screen, 15);
        game->screenPlat = screen;
        // These three hold leftovers of an earlier jump. They are non-zero or true so that a reset
        // can be told from a value that was never set.
        game->lmove = 37;
        game->freeX = true;
        game->carrySpeed = 150;
        set(keys::TalkingButtonChoice, true);
        game->getNpc()->setNpcKeys(27);
        step();
        EXPECT_EQ(game->currentPlat, screen);
        EXPECT_FLOAT_EQ(game->carrySpeed, 0);
        EXPECT_EQ(game->freeX, c.freeXAfter);
        EXPECT_FLOAT_EQ(game->lmove, c.lmoveAfter);
        EXPECT_FLOAT_EQ(game->getPlayer()->getPositionX(), screen->getPositionX());
    }
}

// A refusal costs nothing: the two items are still stored afterwards, and the hero ends in state 8
// just as he does when no question is asked.
TEST_F(FailureTest, ReliveNoEndsTheGame) {
    set(keys::relive, true);
    set(keys::reliveItemNumber, 2);
    MainGame* game = open(1, 3);
    step();
    fall(game);
    wait(1.0f);
    set(keys::TalkingButtonChoice, false);
    stage::LogCapture log;
    game->getNpc()->setNpcKeys(27);
    step();
    EXPECT_EQ(log.count("liveordie enter failcallback"), 1);
    EXPECT_EQ(log.count("game is over!"), 1);
    EXPECT_EQ(game->getPlayer()->getheroState(), 8);
    EXPECT_EQ(get(keys::reliveItemNumber), 2);
    expectGameOver(game, false);
}

// Calls reliveChoice directly with three screens climbed, so the view must end at -3 x 1014 =
// -3042 in type 2 and at -3 x 1008 = -3024 in the others. Level 3, chapter 2 is of type 2 as well
// but returns to 0, so the level is decided before the type.
TEST_F(FailureTest, ReliveViewMovesByTheScreenHeightOfTheChapterType) {
    struct Case {
        int level;
        int chapter;
        float screen; // 1014 in type 2, else 1008; 0: back to the start of the level-3 climb
    };
    const Case cases[] = {{1, 3, 1014}, {1, 1, 1008}, {1, 2, 1008}, {3, -28, 1008}, {3, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", chapter " << c.chapter);
        stage::Settings::shared().clear();
        set(keys::TalkingButtonChoice, true);
        set(keys::reliveItemNumber, 1);
        MainGame* game = open(c.level, c.chapter);
        Npc* follower = addCharacter(game, 21, 1, Vec2(100, 3000));
        // Both escort flags start out true, so the restart in level 3 can be seen clearing them,
        // while the other chapters must leave escortDone alone.
        game->escortDone = true;
        game->escortActive = true;
        game->screenPlat = game->getPlatforms()[3];
        // The height at which a fall leaves the view; reliveChoice takes it from there.
        game->getPlayLayer()->setPosition(0, 1136);
        game->maxJumpScreenNum = 3;
        game->reliveChoice();
        wait(0.7f);
        if (c.screen > 0) {
            EXPECT_NEAR(game->getPlayLayer()->getPositionY(), -3 * c.screen, 0.01);
            EXPECT_EQ(game->jumpScreenNum, 3);
            EXPECT_EQ(game->currentPlat, game->screenPlat);
            EXPECT_TRUE(game->escortDone);
        } else {
            // level 3 starts again at its first platform, with the follower back in the middle
            EXPECT_EQ(game->getPlayLayer()->getPosition(), Vec2(0, 0));
            EXPECT_EQ(game->jumpScreenNum, 0);
            EXPECT_EQ(game->currentPlat, game->firstPlat);
            // (it had fled far up: it must wait in sight, where the climb meets it again)
            EXPECT_EQ(follower->getPosition(), stage::ScreenAnchors::center());
            EXPECT_EQ(follower->getNumberOfRunningActions(), 0u);
            EXPECT_FALSE(game->escortDone);
            EXPECT_FALSE(game->escortActive);
        }
    }
}

// In level 3 the answer arrives as key 78 and is read by playerUpdate. A yes takes one item and
// replaces the scene; a no ends the game and keeps both items.
TEST_F(FailureTest, LevelThreeReliveRestartsTheChapterOrEndsTheGame) {
    {
        set(keys::TalkingButtonChoice, true);
        set(keys::reliveItemNumber, 2);
        MainGame* game = open(3, 2);
        // This pointer is just compared later, never followed, because the old scene may be gone
        // once the new one is running.
        stage::Scene* before = director()->getRunningScene();
        game->fallStarted = true;
        game->getNpc()->setNpcKeys(78);
        game->playerUpdate(0);
        EXPECT_EQ(get(keys::reliveItemNumber), 1);
        EXPECT_FALSE(game->fallStarted);
        EXPECT_FALSE(game->isPaused);
        wait(0.6f);
        stage::Scene* after = director()->getRunningScene();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(after->getName(), "chapter");
    }
    {
        // The first half has used up an item and stored a yes, so the second half starts from an
        // empty store.
        stage::Settings::shared().clear();
        set(keys::TalkingButtonChoice, false);
        set(keys::reliveItemNumber, 2);
        MainGame* game = open(3, 2);
        stage::LogCapture log;
        game->getNpc()->setNpcKeys(78);
        game->playerUpdate(0);
        EXPECT_EQ(log.count("level 3 enter failcallback"), 1);
        EXPECT_EQ(get(keys::reliveItemNumber), 2);
        EXPECT_TRUE(shown(game->hud.reliveBtn));
        expectGameOver(game, false);
    }
}

// The first fall adds two springs and a catcher below the screen; a later fall in the same scene
// must move the catcher instead of adding three more.
TEST_F(FailureTest, FailPlatformsAreBuiltOncePerScene) {
    MainGame* game = open(1, 1);
    const size_t built = game->getPlatforms().size();
    Platformer* first = game->firstPlat;
    // With a visible height of 1136 a row is about 338.1, which puts the springs at y -280.1 and
    // -618.2 and the catcher at -956.3.
    const float row = game->visibleSize.height / 3.36f;
    game->getPlayer()->setPositionX(300);
    // Runs the fall sequence directly, without a hero who has dropped off the screen. His x of 300
    // is where the catcher has to appear.
    game->hud.pauseCallback();
    const auto& plats = game->getPlatforms();
    ASSERT_EQ(plats.size(), built + 3);
    EXPECT_FALSE(game->failPlatsPending);
    for (size_t i = 0; i < 2; ++i) {
        Platformer* spring = plats[built + i];
        EXPECT_EQ(spring->getPosition(), Vec2(game->platPoint[0].x, 58 - static_cast<float>(i + 1) * row));
        EXPECT_EQ(spring->getHeroIsJump(), JumpAuto);
        EXPECT_FLOAT_EQ(spring->getPlatSpeed(), first->getPlatSpeed());
        EXPECT_EQ(spring->getPlatEvent(), first->getPlatEvent());
        EXPECT_EQ(spring->getParent(), game->getPlayLayer());
        EXPECT_EQ(spring->getLocalZOrder(), 15);
        // platPoint is indexed in step with the platform list, so each added platform needs its
        // entry there too; platStartDir is checked the same way for the catcher.
        EXPECT_EQ(game->platPoint[built + i], spring->getPosition());
    }
    Platformer* catcher = plats[built + 2];
    EXPECT_EQ(game->failPlat, catcher);
    EXPECT_EQ(catcher->getPosition(), Vec2(300, 58 - 3 * row));
    EXPECT_FLOAT_EQ(catcher->getPlatSpeed(), 60);
    EXPECT_EQ(catcher->getMoveDir(), DirLeft);
    EXPECT_EQ(catcher->getHeroIsJump(), JumpNone);
    EXPECT_EQ(game->platStartDir[built + 2], -1);

    // the next fall reuses them: the catcher goes under the hero
    game->fallStarted = false;
    game->getPlayer()->setPositionX(500);
    game->hud.pauseCallback();
    EXPECT_EQ(game->getPlatforms().size(), built + 3);
    EXPECT_EQ(game->failPlat, catcher);
    EXPECT_FLOAT_EQ(catcher->getPositionX(), 500);
    EXPECT_EQ(game->currentPlat, catcher);
}

// Disturbs one platform's place and another's direction, since the two are put back from separate
// records. The start position is a copy, so moving the platform does not change it.
TEST_F(FailureTest, PlatformRestorePutsEveryPlatformBack) {
    MainGame* game = open(1, 1);
    const auto& plats = game->getPlatforms();
    const Vec2 start = plats[2]->getPosition();
    plats[2]->setPosition(start + Vec2(77, 5));
    plats[1]->setDir(DirRight); // it starts to the left
    game->isPressing = true;
    game->platformRestore();
    EXPECT_FALSE(game->isPressing);
    EXPECT_EQ(plats[2]->getPosition(), start);
    EXPECT_EQ(plats[1]->getMoveDir(), DirLeft);
}

// The again button goes with the tip types 0, 1, 8 and 9; the other types listed get home alone.
// Setting the type after opening allows types that no level-1 chapter here has.
TEST_F(FailureTest, GameOverShowsHomeAndAgainInTheTipTypesAndStopsTheFrame) {
    struct Case {
        int type;
        bool again;
    };
    const Case cases[] = {{0, true}, {1, true},   {8, true},   {9, true},  {2, false},
                          {3, false}, {4, false}, {10, false}, {11, false}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        MainGame* game = open(1, 1);
        step();
        game->chapterType = c.type;
        stage::LogCapture log;
        game->failCallback();
        EXPECT_EQ(log.count("game is over!"), 1);
        expectGameOver(game, c.again);
        // landTime serves as the clock of the frame update: if it is unchanged after five steps,
        // the update did not run.
        const float landTime = game->landTime;
        step(5);
        EXPECT_FLOAT_EQ(game->landTime, landTime);
    }
}

TEST_F(FailureTest, GameOverInTheLevelThreeStoryChaptersSetsProgressBack) {
    struct Case {
        int type;
        int stored;
        int after;
        const char* logged;
    };
    // Stored chapters 21 to 26 fall back to 21 and 27 to 30 fall back to 27, so 26 and 27 sit on
    // either side of the border. A value already at its starting point stays the same but is still
    // logged.
    const Case cases[] = {
        {11, 26, 21, "level 3 chapter returned 21."}, {12, 22, 21, "level 3 chapter returned 21."},
        {11, 21, 21, "level 3 chapter returned 21."}, {12, 27, 27, "level 3 chapter returned 27."},
        {11, 30, 27, "level 3 chapter returned 27."},
        // a player who reached level 4 (or has not reached level 3) keeps the progress
        {11, 31, 31, nullptr}, {12, 40, 40, nullptr}, {11, 15, 15, nullptr},
        // other types never set back
        {0, 26, 26, nullptr}, {2, 27, 27, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", Chapter " << c.stored);
        stage::Settings::shared().clear();
        set(keys::Chapter, c.stored);
        set(keys::gameOverNum, 4);
        set(keys::renweChapter, 0);
        MainGame* game = open(1, 1);
        game->chapterType = c.type;
        stage::LogCapture log;
        game->failCallback();
        EXPECT_EQ(get(keys::Chapter), c.after);
        const bool story = c.type == 11 || c.type == 12;
        EXPECT_EQ(log.count("level 3 chapter is " + std::to_string(c.stored) + "."), story ? 1 : 0);
        EXPECT_EQ(log.count("level 3 chapter returned"), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1);
        }
        // These three follow the type alone: a story chapter marks a new level, clears the failure
        // count and raises the renewal mark to the open chapter, 1, even when the stored progress
        // is kept, as with 31.
        EXPECT_EQ(get(keys::newLevel), story);
        EXPECT_EQ(get(keys::gameOverNum), story ? 0 : 4);
        EXPECT_EQ(get(keys::renweChapter), story ? 1 : 0);
    }
    // a renewal mark above the chapter stays
    set(keys::renweChapter, 7);
    MainGame* game = open(1, 1);
    game->chapterType = 11;
    game->failCallback();
    EXPECT_EQ(get(keys::renweChapter), 7);
}

// The argument of reliveSchedule decides the popup and how long it lasts, while the bar is filled
// from reliveCount. The totals 1, 4 and 9 give 10, 40 and 90 percent.
TEST_F(FailureTest, RelivePointGainsShowAPopupAndFillTheBar) {
    struct Case {
        int points;
        float fade;
    };
    MainGame* game = open(1, 3);
    ASSERT_NE(game->hud.reliveBar, nullptr);
    int total = 0;
    for (const Case c : {Case{1, 1.0f}, Case{3, 1.8f}, Case{5, 2.2f}}) {
        SCOPED_TRACE(c.points);
        total += c.points;
        // The new total has to be stored before the call, which reads it for the bar.
        game->reliveCount = total;
        const Vec2 at = game->getPlayer()->getPosition() + Vec2(150, 30);
        const size_t before = game->getPlayLayer()->getChildrenCount();
        game->reliveSchedule(c.points);
        stage::Node* plus = nullptr;
        for (const auto& child : game->getPlayLayer()->getChildren())
            if (child->getPosition() == at && child->getLocalZOrder() == 20)
                plus = child.get();
        // The popup has no name to look for, so it is found by its place beside the hero and its z
        // order. Once it has faded, the child count is used instead of this pointer, which may
        // then be dead.
        ASSERT_NE(plus, nullptr);
        EXPECT_EQ(game->hud.reliveBarValue, total);
        wait(c.fade - 0.1f);
        EXPECT_GT(game->getPlayLayer()->getChildrenCount(), before);
        wait(0.2f);
        EXPECT_EQ(game->getPlayLayer()->getChildrenCount(), before);
        wait(1.8f - c.fade + 0.1f);
        EXPECT_FLOAT_EQ(game->hud.reliveBar->getPercentage(), static_cast<float>(total) * 10);
    }
    // no popup for a gain of nothing; the bar follows the count
    const size_t before = game->getPlayLayer()->getChildrenCount();
    game->reliveCount = 0;
    game->reliveSchedule(0);
    EXPECT_EQ(game->getPlayLayer()->getChildrenCount(), before);
    wait(1.9f);
    EXPECT_FLOAT_EQ(game->hud.reliveBar->getPercentage(), 0);
    EXPECT_EQ(game->hud.reliveBarValue, 0);
}

TEST_F(FailureTest, ReliveNumberShowsTheStoredCount) {
    MainGame* game = open(1, 1);
    set(keys::reliveItemNumber, 4);
    // The count is stored after the chapter opened, so a 4 on the label proves that the call reads
    // the setting again. The button is visible at once but starts transparent and fades in.
    game->getReliveNumber();
    EXPECT_EQ(game->hud.reliveItemNumber, 4);
    EXPECT_EQ(game->hud.reliveLabel->getString(), "4");
    EXPECT_TRUE(shown(game->hud.reliveBtn));
    EXPECT_EQ(game->hud.reliveBtn->getOpacity(), 0);
    wait(0.35f);
    EXPECT_EQ(game->hud.reliveBtn->getOpacity(), 255);
}

TEST_F(FailureTest, GeneralDeadGivesTheThirdCharacterItsLastWords) {
    MainGame* game = open(1, 1);
    addCharacter(game, 21, 1, Vec2(100, 300));
    addCharacter(game, 22, 1, Vec2(200, 300));
    // With fewer than three characters the call must do nothing; the same call is repeated below
    // once the third one exists.
    game->generalDead(); // two characters: nobody to speak
    Npc* general = addCharacter(game, 23, 1, Vec2(300, 300));
    game->generalDead();
    EXPECT_EQ(general->getNpcDialog(), 4);
    EXPECT_EQ(general->getnpcTalkLayer(), game->getPlayLayer());
}

TEST_F(FailureTest, AgainButtonRestartsTheChapter) {
    MainGame* game = open(1, 1);
    stage::Scene* before = director()->getRunningScene();
    // Despite its name, this call shows the again button and enables it, which the press below
    // needs.
    game->againBtnFalse();
    EXPECT_TRUE(shown(game->hud.againBtn));
    EXPECT_TRUE(game->hud.againBtn->isEnabled());
    game->hud.againBtn->activate();
    wait(0.6f);
    stage::Scene* after = director()->getRunningScene();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getName(), "chapter");
    // The chapter is the first child of its scene. The new object must carry the same level and
    // chapter, which shows a restart and not a step to the next one.
    auto* restarted = dynamic_cast<MainGame*>(after->getChildAt(0));
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->level, 1);
    EXPECT_EQ(restarted->chapter, 1);
}

} // namespace
