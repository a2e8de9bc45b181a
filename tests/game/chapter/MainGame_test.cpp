/*
 * Opens chapter scenes on the small fixture files and checks how they are built, how the hero
 * launches and lands, how the screen scrolls and what is written to the settings. Tests mostly set
 * the layer's own fields, such as `landTime`, `landCount` and `isStand`, instead of playing up to
 * a state. They then send touches, step the director, or call `platformUpdate` and `playerUpdate`
 * directly, where an argument of 0 lets the decisions run with no time passing. Settings outlive
 * an open() within a test, so some loops clear them and others build on what the previous scene
 * stored.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/storage/Settings.h"
#include "stage/util/LogCapture.h"
#include "stage/util/Random.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using chaptertest::kStep;

class MainGameTest : public chaptertest::ChapterFixture {};

TEST_F(MainGameTest, SetUpReadsTheChapterEntryAndBuildsTheScene) {
    set(keys::VemoMemory, true);
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->chapter, 1);
    EXPECT_EQ(game->signLevel, 1);
    EXPECT_EQ(game->chapterType, 0);
    EXPECT_EQ(game->maxFloor, 6);
    EXPECT_EQ(game->course, 5);
    EXPECT_FLOAT_EQ(game->secondTime, 40);
    EXPECT_EQ(game->displayPlat1, "1,2,0,1");
    EXPECT_EQ(game->randomName, "");
    EXPECT_EQ(game->winNumber, 0);
    EXPECT_FLOAT_EQ(game->particleParameter, 1);
    EXPECT_FLOAT_EQ(game->particleFireRange, 0.5f);
    // leaving the memory chapters ends the grey look
    EXPECT_FALSE(get(keys::VemoMemory));

    const stage::Vec2 center = stage::ScreenAnchors::center();
    EXPECT_EQ(game->getPlayer()->getPosition(), stage::Vec2(center.x, 158));
    EXPECT_EQ(game->getPlayer()->getParent(), game->getPlayLayer());
    EXPECT_EQ(game->getNpc()->getOpacity(), 0);
    EXPECT_EQ(game->getPlayLayer()->getLocalZOrder(), 5);
    const stage::Vec2 rightBottom = stage::ScreenAnchors::rightBottom();
    EXPECT_EQ(game->getEnergyBtn()->getPosition(), stage::Vec2(rightBottom.x - 120, rightBottom.y + 120));
    EXPECT_TRUE(game->isScheduled(&MainGame::tick));
    EXPECT_FALSE(game->isScheduled(&MainGame::mainLineUpdate));
    // level 1 never turns the accelerometer on
    EXPECT_FALSE(dispatcher()->isAccelerometerEnabled());

    // the frame update runs once a frame; the hero waits at the middle of the start platform
    step();
    // Exactly one kStep: open() has let no time pass, and an update scheduled twice would give
    // two.
    EXPECT_FLOAT_EQ(game->landTime, kStep);
    Platformer* start = game->getPlatforms()[0];
    // The hero's y is the platform's middle, plus half its height of 40, plus half the hero's 150,
    // less 28 that the feet sink in. For a start platform at y = 58 that is 58 + 20 + 75 - 28 =
    // 125.
    EXPECT_EQ(game->getPlayer()->getPosition(),
              stage::Vec2(start->getPositionX(), start->getPositionY() + 20 + 75 - 28));
}

// The chapter's files and keys are numbered 10 * level + chapter: a stored number out of its range
// is refused, and the chapter opens empty with its pause panel still leading home.
TEST_F(MainGameTest, LevelsAndChaptersOutOfRangeLeaveTheChapterEmptyWithAWayOut) {
    struct Case {
        int level;
        int chapter;
        std::string line;
    };
    // The limits are tried one step outside, as with -100 and 5, and at the ends of int. In the
    // last row both numbers are out of range and the line names the level, so the level is checked
    // first. The smallest int is written as a subtraction because 2147483648 does not fit an int
    // literal.
    const Case cases[] = {
        {1, 2147483647, "settings: key \"CurrentChapter\": 2147483647 is outside -99..99; the chapter is left empty"},
        {1, -100, "settings: key \"CurrentChapter\": -100 is outside -99..99; the chapter is left empty"},
        {2147483647, 1, "settings: key \"CurrentLevels\": 2147483647 is not a level 1..4; the chapter is left empty"},
        {0, 1, "settings: key \"CurrentLevels\": 0 is not a level 1..4; the chapter is left empty"},
        {5, -2147483647 - 1, "settings: key \"CurrentLevels\": 5 is not a level 1..4; the chapter is left empty"},
    };
    addHudFrames();
    for (const Case& c : cases) {
        stage::LogCapture log;
        MainGame* game = open(c.level, c.chapter);
        ASSERT_NE(game, nullptr) << c.line;
        step(30);
        // A count of exactly 1 after 30 frames means that the refusal is logged at opening and not
        // again by the frame update.
        EXPECT_EQ(log.count(c.line), 1) << c.line;
        EXPECT_TRUE(game->getPlatforms().empty()) << c.line;
        EXPECT_TRUE(dispatcher()->dispatchBackKey());
        EXPECT_TRUE(game->hud.panelOpen) << c.line;
        // The home button is looked for 1.5 s after the panel was opened, which leaves time for
        // the panel to come in.
        step(90);
        EXPECT_TRUE(game->hud.homeBtn && game->hud.homeBtn->isVisible()) << c.line;
    }
}

TEST_F(MainGameTest, RightToLeftLanguagePutsTheJumpControlBottomLeft) {
    set(keys::currentLanguage, 10);
    MainGame* game = open(1, 1);
    const stage::Vec2 leftBottom = stage::ScreenAnchors::leftBottom();
    // The same inset of 120 by 120 as in the other languages, measured from the left corner.
    EXPECT_EQ(game->getEnergyBtn()->getPosition(), stage::Vec2(leftBottom.x + 120, leftBottom.y + 120));
}

TEST_F(MainGameTest, StoryTypesScheduleTheMainLineAndLaterLevelsListenToTilt) {
    MainGame* game = open(3, 2);
    EXPECT_TRUE(game->isScheduled(&MainGame::mainLineUpdate));
    EXPECT_TRUE(dispatcher()->isAccelerometerEnabled());
    dispatcher()->dispatchAcceleration(0.4, 0.1, 0.9);
    // Of the three values sent, the first one is the sideways tilt that the layer keeps.
    EXPECT_FLOAT_EQ(game->tiltX, 0.4f);
}

TEST_F(MainGameTest, OpeningDialogueStartsOnlyWhenNotSeenBefore) {
    struct Case {
        int chapter;
        int storedTalk;
        bool talkOn;
        bool controlShown;
        int storedAfter;
    };
    // A talk starts when its number is greater than the stored one: 5 against 0 starts, 5 against
    // 5 or 9 does not. While it runs the jump control is off and hidden.
    const Case cases[] = {
        {1, 0, false, true, 0}, // talk 0 counts as seen
        {4, 0, true, false, 5}, // talk 5 is new: it starts and is remembered
        {4, 5, false, true, 5}, // seen before
        {4, 9, false, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << ", stored talk " << c.storedTalk);
        // A started talk is written to the store, so without clearing, the second row would change
        // what later rows find.
        stage::Settings::shared().clear();
        set(keys::heroTalk, c.storedTalk);
        stage::LogCapture log;
        MainGame* game = open(1, c.chapter);
        EXPECT_EQ(game->heroTalkOn, c.talkOn);
        EXPECT_EQ(game->energyEnabled, c.controlShown);
        EXPECT_EQ(game->getEnergyBtn()->isVisible(), c.controlShown);
        EXPECT_EQ(get(keys::heroTalk), c.storedAfter);
        EXPECT_EQ(log.count("hero talk number is " + std::to_string(c.storedTalk)), 1);
        // The text can name chapter 4 outright because the one row that starts a talk is of that
        // chapter.
        EXPECT_EQ(log.count("hero talk is begin for chapter 4"), c.talkOn ? 1 : 0);
    }
}

TEST_F(MainGameTest, HiddenChapterOpensWithItsTalkUntilItHasPlayedThenShowsTheJumpControl) {
    // a restart while the opening plays (the second visit) sees it again: it counts as seen only
    // once it has played and given the jump control back
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "left during the opening" : "played through");
        stage::LogCapture log;
        MainGame* game = open(1, -1);
        EXPECT_EQ(log.count("enter hide hero talk"), 1);
        EXPECT_EQ(log.count("sign lecel is -1"), 1);
        EXPECT_EQ(log.count("hide bool is hideLevel01Chapter99"), 1);
        EXPECT_EQ(log.count("start hide chaper level 01 ,chapter -1,talk number 12"), 1);
        EXPECT_EQ(game->heroTalk, 12);
        EXPECT_EQ(game->getNpc()->getNpcDialog(), 12);
        EXPECT_TRUE(game->heroTalkOn);
        EXPECT_FALSE(game->energyEnabled);
        step(30);
        // Half a second into the opening the flag is still unset. The next round therefore finds
        // the chapter as new and expects the same log lines again.
        EXPECT_FALSE(get(keys::hideLevelChapter(1, -1)));
        if (restart)
            continue;
        // The key is set by hand in place of playing the bubbles. The frame update picks it up,
        // gives the control back and stores the flag.
        game->getNpc()->setNpcKeys(1); // the opening's last bubble closes
        step(2);
        EXPECT_TRUE(game->energyEnabled);
        EXPECT_TRUE(get(keys::hideLevelChapter(1, -1)));
    }
    {
        stage::LogCapture log;
        // The third visit relies on the flag stored by the second round, so the settings are
        // deliberately not cleared. The talk number becomes 99 and the control is there from the
        // start.
        MainGame* game = open(1, -1);
        EXPECT_EQ(log.count("enter hide chapter error,level 01 ,chapter -1"), 1);
        EXPECT_TRUE(get(keys::hideLevelChapter(1, -1)));
        EXPECT_EQ(game->heroTalk, 99);
        EXPECT_FALSE(game->heroTalkOn);
        EXPECT_TRUE(game->energyEnabled);
    }
    {
        // a hidden chapter outside the table starts nothing and leaves the control hidden
        MainGame* game = open(1, -5);
        EXPECT_FALSE(game->heroTalkOn);
        EXPECT_FALSE(game->energyEnabled);
        EXPECT_FALSE(game->getEnergyBtn()->isVisible());
    }
}

TEST_F(MainGameTest, EnteringChapterTenOfTheNewestLevelUnlocksTheNextLevelOnce) {
    set(keys::Levels, 1);
    set(keys::Chapter, 9);
    set(keys::gameOverNum, 3);
    // With level 1 the newest and chapter 9 the furthest, entering chapter 10 moves the stored
    // level from 1 to 2 and the chapter to 10, raises `newLevel` and sets the count of 3 back to
    // 0.
    open(1, 10);
    EXPECT_EQ(get(keys::Levels), 2);
    EXPECT_EQ(get(keys::Chapter), 10);
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_EQ(get(keys::gameOverNum), 0);

    set(keys::newLevel, false);
    // Level 1 is no longer the newest, as `Levels` is now 2. `newLevel` was lowered just before so
    // that a second unlock would show.
    open(1, 10);
    EXPECT_EQ(get(keys::Levels), 2);
    EXPECT_EQ(get(keys::Chapter), 10);
    EXPECT_FALSE(get(keys::newLevel));

    // another chapter of the newest level unlocks nothing
    set(keys::Levels, 1);
    // `Levels` is back at 1, so the chapter number alone keeps the unlock from happening.
    open(1, 1);
    EXPECT_EQ(get(keys::Levels), 1);
}

TEST_F(MainGameTest, FilePlatformsStandOnTheirFloorsAndLaterRowsWin) {
    MainGame* game = open(1, 1);
    const auto& plats = game->getPlatforms();
    ASSERT_EQ(plats.size(), 6u);
    EXPECT_EQ(game->floorCount, 6);
    const float centerX = stage::ScreenAnchors::center().x;
    for (int f = 0; f < 6; ++f) {
        // Floors are 1136 / 3.36, about 338.1 units, apart, starting at 58: floor 1 is at about
        // 396.1 and floor 5 at about 1748.5. The sum is done in double and narrowed once at the
        // end.
        const float y = static_cast<float>(f * 1136.0 / 3.36 + 58);
        EXPECT_FLOAT_EQ(game->platPoint[f].y, y) << "floor " << f;
        EXPECT_EQ(plats[f]->getParent(), game->getPlayLayer());
        EXPECT_EQ(plats[f]->getLocalZOrder(), 15);
    }
    // floor 1 has two rows: the second one is built
    EXPECT_FLOAT_EQ(plats[1]->getPlatSpeed(), 90);
    EXPECT_EQ(plats[1]->getEplat(), PlatShortMove);
    EXPECT_EQ(plats[1]->getMoveDir(), DirLeft);
    EXPECT_FLOAT_EQ(plats[1]->getPositionX(), centerX - 100);
    EXPECT_EQ(game->platStartDir[1], -1);
    // only the goal carries the goal mark: 25 right of its middle, 20 into its own top
    EXPECT_EQ(plats[4]->getChildrenCount(), 0u);
    EXPECT_EQ(plats[5]->getHeroIsJump(), JumpTerminus);
    ASSERT_EQ(plats[5]->getChildrenCount(), 1u);
    // A child's position counts from the platform's lower left corner: 200 / 2 + 25 = 125 across,
    // and 40 + 60 / 2 - 20 = 50 up for a mark 60 high.
    EXPECT_EQ(plats[5]->getChildAt(0)->getPosition(), stage::Vec2(125, 40 + 30 - 20));

    EXPECT_EQ(game->currentPlat, plats[0].get());
    EXPECT_EQ(game->lastPlat, plats[0].get());
    EXPECT_EQ(game->screenPlat, plats[0].get());
    EXPECT_EQ(game->firstPlat, plats[0].get());
    EXPECT_FLOAT_EQ(game->topPlatY, plats[5]->getPositionY());
}

TEST_F(MainGameTest, LevelFourPlacesSpikesAndDirectionButtons) {
    MainGame* game = open(4, 1);
    const auto& plats = game->getPlatforms();
    ASSERT_EQ(plats.size(), 3u);
    ASSERT_EQ(game->stabs.size(), 3u);
    const stage::Vec2 p1 = plats[1]->getPosition();
    // tenths of the 200-unit platform from its left edge, standing on its top edge
    EXPECT_EQ(game->stabs[0]->getPosition(), stage::Vec2(p1.x - 100 + 0 + 10, p1.y + 20));
    EXPECT_EQ(game->stabs[1]->getPosition(), stage::Vec2(p1.x - 100 + 100 + 10, p1.y + 20));
    EXPECT_EQ(game->stabs[2]->getPositionX(), plats[2]->getPositionX() - 100 + 180 + 10);
    // The offset is the platform's x less the spike's x: 100 - 0 - 10 = 90, 100 - 100 - 10 = -10
    // and 100 - 180 - 10 = -90.
    EXPECT_EQ(game->stabOffset, (std::vector<int>{90, -10, -90}));

    ASSERT_NE(game->hud.platBtnMenu, nullptr);
    const float centerX = stage::ScreenAnchors::center().x;
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(game->leftPlatBtn[row]);
        ASSERT_TRUE(game->rightPlatBtn[row]);
        EXPECT_EQ(game->leftPlatBtn[row]->getPosition(),
                  stage::Vec2(centerX - 30, plats[row]->getPositionY()));
        EXPECT_EQ(game->rightPlatBtn[row]->getPosition(),
                  stage::Vec2(centerX + 30, plats[row]->getPositionY()));
        EXPECT_EQ(game->leftPlatBtn[row]->getParent(), game->hud.platBtnMenu);
    }
    // The chapter has three platforms, so the fourth slot gets no buttons.
    EXPECT_FALSE(game->leftPlatBtn[3]);

    // the pair works as one three-way switch for its row
    game->leftPlatBtn[1]->activate();
    EXPECT_EQ(plats[1]->getPlatDir(), PlayerLeft);
    // Turning the right button on switches the left one off without a second press on it.
    game->rightPlatBtn[1]->activate();
    EXPECT_EQ(game->leftPlatBtn[1]->getSelectedIndex(), 0u);
    EXPECT_EQ(plats[1]->getPlatDir(), PlayerRight);
    // Pressing the button that is already on clears the direction, which is the third state.
    game->rightPlatBtn[1]->activate();
    EXPECT_EQ(plats[1]->getPlatDir(), PlayerNone);

    // the buttons hide while the finger is down
    press(game);
    EXPECT_FALSE(game->leftPlatBtn[2]->isVisible());
    release(game);
    EXPECT_TRUE(game->leftPlatBtn[2]->isVisible());
}

TEST_F(MainGameTest, ButtonJumpInLevelFourIsPushedTheWayItsTakeOffPlatformIsSet) {
    MainGame* game = open(4, 1);
    Platformer* start = game->getPlatforms()[0];
    game->leftPlatBtn[0]->activate();
    step();
    press(game);
    release(game);
    ASSERT_TRUE(game->isJumping);
    // The launch clears `currentPlat`, so `lastPlat` is what still tells from where the hero took
    // off.
    EXPECT_EQ(game->lastPlat, start);
    // Read before the update that uses it. Two thirds of the carried speed go into the jump, and
    // the left setting takes 160 off, so a jump carried by nothing would move at -160.
    const float carried = game->carrySpeed / 1.5f;
    game->platformUpdate(0);
    EXPECT_FLOAT_EQ(game->heroSpeedX, carried - 160);
}

TEST_F(MainGameTest, ComboReleasesLowerTheLaunchAndASlowOneResetsIt) {
    MainGame* game = open(1, 1);
    step();
    struct Release {
        float sinceLanding;
        float speed;
        int count;
        int combo;
    };
    // The full launch is 1400, and a release within 0.5 s of landing takes off 110 per chained
    // jump, at most twice: 1290, then 1180. The third chained jump still raises the count to 3
    // while speed and combo stay where they are. At 0.51 s the chain breaks and everything starts
    // again from 1400.
    const Release releases[] = {
        {0.2f, 1290, 1, 2}, {0.5f, 1180, 2, 3}, // the 0.5 s edge still chains
        {0.1f, 1180, 3, 3}, {0.51f, 1400, 0, 1}, {0.3f, 1290, 1, 2},
    };
    for (const Release& r : releases) {
        SCOPED_TRACE(testing::Message() << "release " << r.sinceLanding << " s after landing");
        // A launch clears these fields, so they are put back before the next release as if the
        // hero had landed.
        game->isStand = true;
        game->energyEnabled = true;
        game->currentPlat = game->getPlatforms()[0];
        game->landTime = r.sinceLanding;
        press(game);
        EXPECT_TRUE(game->isPressing);
        release(game);
        EXPECT_FLOAT_EQ(game->jumpSpeed, r.speed);
        EXPECT_EQ(game->comboCount, r.count);
        EXPECT_EQ(game->getPlayer()->getheroCombo(), r.combo);
        EXPECT_FALSE(game->isStand);
        EXPECT_TRUE(game->isJumping);
        EXPECT_EQ(game->currentPlat, nullptr);
        // plain chapters take the control away until the next screen
        EXPECT_FALSE(game->energyEnabled);
        EXPECT_FALSE(game->getEnergyBtn()->isVisible());
    }
}

TEST_F(MainGameTest, LaunchFollowsTheJumpMultiplierAndTheFlyingChapter) {
    set(keys::particleParameter, 1.5f);
    MainGame* game = open(1, 1);
    game->landTime = 2;
    press(game);
    release(game);
    // 1400 * 1.5 = 2100. The 2 s since landing keep the combo reduction out of the number.
    EXPECT_FLOAT_EQ(game->jumpSpeed, 2100);

    // Drops the multiplier of 1.5, which would otherwise be read by the next chapter too.
    stage::Settings::shared().clear();
    game = open(1, 5);
    game->energyEnabled = true;
    game->landTime = 2;
    press(game);
    release(game);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 960);
    // flying: every release launches, in flight too, and the control stays
    game->landTime = 0.1f;
    press(game);
    release(game);
    // 960 - 110: the combo reduction is the same as in plain chapters, here applied to the flying
    // launch.
    EXPECT_FLOAT_EQ(game->jumpSpeed, 850);
    EXPECT_TRUE(game->energyEnabled);
}

TEST_F(MainGameTest, ReleasesThatLaunchNothing) {
    MainGame* game = open(1, 1);
    step();
    // in flight
    game->isStand = false;
    // An arbitrary speed that a launch would overwrite, so finding it unchanged proves that none
    // took place.
    game->jumpSpeed = 123;
    press(game);
    release(game);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 123);
    EXPECT_TRUE(game->energyEnabled);

    // beside the button: no jump, the stored quiet mode ends, the control stays usable
    game->isStand = true;
    game->jumpSpeed = 0;
    set(keys::quite, true);
    press(game);
    // The button is 100 high, so its top edge is 50 above its middle, and the touch area is grown
    // by 10. A release at 61 is outside, while the one at 60 further down still counts.
    dispatcher()->dispatchTouchEnded(energyPoint(game) + stage::Vec2(0, 61));
    EXPECT_TRUE(game->isStand);
    EXPECT_FALSE(game->isJumping);
    EXPECT_FALSE(game->isPressing);
    EXPECT_FALSE(get(keys::quite));
    EXPECT_TRUE(game->energyEnabled);

    // just inside the grown area still counts as the button
    press(game);
    dispatcher()->dispatchTouchEnded(energyPoint(game) + stage::Vec2(0, 60));
    EXPECT_TRUE(game->isJumping);

    // nothing is claimed while the control is off
    game->energyEnabled = false;
    // Lowered by hand, so that a true value afterwards could come from nothing but this press.
    game->isPressing = false;
    press(game);
    EXPECT_FALSE(game->isPressing);
}

TEST_F(MainGameTest, LandingNeedsHeightAboveTakeOffAndAFall) {
    struct Case {
        float aboveTakeOff;
        float speed;
        bool stabbed;
        bool lands;
    };
    const Case cases[] = {
        {51, -10, false, true},  {50, -10, false, false}, // not above take-off + 50
        {200, 10, false, false},                          // still rising
        {200, 0, false, false},  {200, -10, true, false}, // spiked
    };
    MainGame* game = open(1, 1);
    Platformer* plat = game->getPlatforms()[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "above take-off " << c.aboveTakeOff << ", speed " << c.speed);
        game->landCount = 0;
        game->stabbed = c.stabbed;
        // The hero is put 10 above the platform's middle, where the two overlap, and the take-off
        // height is counted down from there. The height gained is then exactly the row's
        // `aboveTakeOff`.
        const float y = plat->getPositionY() + 10;
        fly(game, plat->getPositionX(), y, c.speed, y - c.aboveTakeOff);
        game->platformUpdate(0);
        EXPECT_EQ(game->isStand, c.lands);
        EXPECT_EQ(game->landCount, c.lands ? 1 : 0);
        EXPECT_EQ(game->currentPlat, c.lands ? plat : nullptr);
    }
}

TEST_F(MainGameTest, LandingKindFollowsTheFiftyUnitMargins) {
    // platform 2 spans x 326 to 526; the landing box spans hero x - 32 to x + 32
    struct Case {
        float heroX;
        int combo;
        const char* logged;
    };
    // A side landing is one where less than 50 units of the landing box overlap the platform. At x
    // = 344 the box ends at 376, which is 326 + 50, and the landing is normal; at 343 one unit is
    // missing. On the other side 508 starts the box at 476, which is 526 - 50, and 509 is one too
    // far. In the middle, a combo of 2 or 3 is logged with the same text.
    const Case cases[] = {
        {344, 1, "player is jump normal"}, // box right edge exactly 50 inside the left edge
        {343, 1, "player is jump left"},
        {508, 1, "player is jump normal"}, // box left edge exactly 50 inside the right edge
        {509, 1, "player is jump right"},
        {426, 2, "player is jump combo1"},
        {426, 3, "player is jump combo1"},
    };
    MainGame* game = open(1, 1);
    Platformer* plat = game->getPlatforms()[2];
    // The rows hold absolute positions, so the test stops here if the platform is not centred on
    // 426.
    ASSERT_FLOAT_EQ(plat->getIntersects().getMinX(), 326);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroX);
        game->landCount = 0;
        game->getPlayer()->setheroCombo(c.combo);
        const float y = plat->getPositionY() + 10;
        fly(game, c.heroX, y, -10, y - 100);
        stage::LogCapture log;
        game->platformUpdate(0);
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_TRUE(game->isStand);
    }
}

TEST_F(MainGameTest, TwoPlatformsHitInOneFrameBothCountAndTheLaterOneHoldsTheHero) {
    MainGame* game = open(1, 1);
    Platformer* under = game->getPlatforms()[2];
    Platformer* twin =
        Platformer::createWithSpeed(0, "plat.png", under->getPosition(), DirRight, PlatMove, JumpNone, 1, 0);
    game->getPlayLayer()->addChild(twin, 15);
    // Being a child of the layer is not enough: landings are looked for in `platforms`. Appended
    // last, the twin is checked after the platform it covers.
    game->platforms.emplace_back(twin);
    landOn(game, under);
    EXPECT_EQ(game->landCount, 2);
    EXPECT_EQ(game->currentPlat, twin);
}

TEST_F(MainGameTest, ScreenScrollsByChapterType) {
    struct Case {
        int chapter;
        float afterSecondLanding;
        float afterScreenChange;
        bool controlBack;
    };
    const Case cases[] = {
        {1, -400, -1008, true},  // type 0: 400 + 608
        {2, -600, -1008, false}, // type 12: 600 + 408; the story gives the control back
        {3, 0, -1014, true},     // type 2: all at the screen change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        stage::Settings::shared().clear();
        MainGame* game = open(1, c.chapter);
        step();
        // Set to 1 so that the next landing is the second one, which starts the first scroll.
        game->landCount = 1;
        landOn(game, game->getPlatforms()[1]);
        EXPECT_EQ(game->landCount, 2);
        // 80 frames, about 1.3 s, let the scroll come to rest before its end position is read.
        step(80);
        EXPECT_NEAR(game->getPlayLayer()->getPositionY(), c.afterSecondLanding, 0.01);

        // The same platform can be landed on again, because landOn places the take-off height 100
        // below it.
        landOn(game, game->getPlatforms()[1]);
        EXPECT_EQ(game->landCount, 3);
        EXPECT_FALSE(game->energyEnabled);
        // 11 frames are about 0.18 s and still too early; the twelfth reaches 0.2 s and changes
        // the screen.
        step(11); // the screen change waits 0.2 s
        EXPECT_EQ(game->jumpScreenNum, 0);
        step(1);
        EXPECT_EQ(game->jumpScreenNum, 1);
        EXPECT_EQ(game->maxJumpScreenNum, 1);
        EXPECT_EQ(game->landCount, 0);
        EXPECT_EQ(game->lastPlat, game->getPlatforms()[1].get());
        EXPECT_EQ(game->screenPlat, game->getPlatforms()[1].get());
        EXPECT_EQ(game->energyEnabled, c.controlBack);
        step(40);
        EXPECT_NEAR(game->getPlayLayer()->getPositionY(), c.afterScreenChange, 0.01);
    }
}

TEST_F(MainGameTest, GoalOnTheThirdLandingStillChangesTheScreen) {
    MainGame* game = open(1, 1);
    step();
    game->landCount = 2;
    // With two landings already counted, this one is the third and also on the goal. The goal must
    // not swallow the screen change that is due 12 frames later.
    landOn(game, game->getPlatforms()[5]);
    EXPECT_EQ(game->landCount, 3);
    EXPECT_EQ(game->currentPlat, game->getPlatforms()[5].get());
    step(12);
    EXPECT_EQ(game->jumpScreenNum, 1);
}

TEST_F(MainGameTest, ScreenChangeDuringAFallOnlyRestoresTheView) {
    MainGame* game = open(1, 1);
    step();
    game->fallStarted = true;
    stage::LogCapture log;
    // Called directly, as if a screen change came due after the fall had begun. This branch lowers
    // the flag and puts the view back, and the screen number stays at 0.
    game->nextLevel();
    EXPECT_EQ(log.count("failed is true and all plats is restore."), 1);
    // the first platform stands still (kind 0), so the platforms are put back
    EXPECT_EQ(log.count("relive plat event is 0"), 1);
    EXPECT_FALSE(game->fallStarted);
    EXPECT_EQ(game->jumpScreenNum, 0);
    step(40);
    EXPECT_NEAR(game->getPlayLayer()->getPositionY(), -739, 0.01);
}

TEST_F(MainGameTest, TappingACharacterStartsItsTalkOnTheScreenClimbed) {
    MainGame* game = open(1, 1);
    Npc* character = Npc::create();
    character->initNpc(2, 1);
    // One screen climbed counts as 1008 units, so a touch at y = 300 has to find a character at
    // 1308 in the layer. The layer has not been scrolled here, so the shift comes from
    // `jumpScreenNum`.
    character->setPosition(100, 300 + 1008);
    game->getPlayLayer()->addChild(character);
    game->npcs.emplace_back(character);
    game->jumpScreenNum = 1;
    stage::LogCapture log;
    dispatcher()->dispatchTouchBegan(stage::Vec2(100, 300));
    dispatcher()->dispatchTouchEnded(stage::Vec2(100, 300));
    EXPECT_EQ(log.count("npc touched"), 1);
    EXPECT_EQ(character->getnpcTalkLayer(), game->getPlayLayer());
    // beside the energy button: no press
    EXPECT_FALSE(game->isCharging);
}

TEST_F(MainGameTest, HelpKeyHoldsTheHeroAndSetsLevelFourDirections) {
    set(keys::helpItemNumber, 2);
    MainGame* game = open(4, 1);
    step();
    // Key 7 on the hero's speaker asks for help. playerUpdate sets the key back to 0, takes one
    // help item from the two stored and acts as if the finger were held down.
    game->getNpc()->setNpcKeys(7);
    game->playerUpdate(0);
    EXPECT_EQ(game->getNpc()->getNpcKeys(), 0);
    EXPECT_TRUE(game->helpLock);
    EXPECT_TRUE(game->isPressing);
    EXPECT_TRUE(game->isCharging);
    EXPECT_EQ(get(keys::helpItemNumber), 1);
    // "1,2,0,1": row 0 left, row 1 right, row 2 unchanged, row 3 has no platform
    const auto& plats = game->getPlatforms();
    EXPECT_EQ(plats[0]->getPlatDir(), PlayerLeft);
    // The toggle is switched along with the platform, so that button and direction agree.
    EXPECT_EQ(game->leftPlatBtn[0]->getSelectedIndex(), 1u);
    EXPECT_EQ(plats[1]->getPlatDir(), PlayerRight);
    EXPECT_EQ(game->rightPlatBtn[1]->getSelectedIndex(), 1u);
    EXPECT_EQ(plats[2]->getPlatDir(), PlayerNone);
}

TEST_F(MainGameTest, SlowMotionRampsOnlyAfterASideJumpSlowedTime) {
    struct Case {
        float startScale;
        bool ramps;
    };
    // The ramp needs a scale that is already below 1 but above its floor: 1.0 and 0.44 stay as
    // they are, 0.8 starts it.
    const Case cases[] = {{1.0f, false}, {0.44f, false}, {0.8f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startScale);
        MainGame* game = open(1, 1);
        // high above every platform, and high enough above take-off that no death animation
        // resets the time scale
        fly(game, 426, 8000, 0, 0);
        game->slowTime = 0;
        game->slowDone = false;
        // The time scale belongs to the scheduler, not to the chapter scene, so each round sets
        // its own instead of taking over what the last one left.
        game->scheduler->setTimeScale(c.startScale);
        game->platformUpdate(kStep);
        if (!c.ramps) {
            for (int i = 0; i < 60; ++i)
                game->platformUpdate(kStep);
            EXPECT_FLOAT_EQ(timeScale(), c.startScale);
            EXPECT_FALSE(game->slowDone);
            continue;
        }
        // One update lowers the scale by a tenth of its time: 0.8 - 1 / 600, about 0.7983.
        EXPECT_FLOAT_EQ(timeScale(), 0.8f - kStep * 0.1f);
        float lowest = timeScale();
        // The smallest value is kept along the way, since by the time `slowDone` is seen the scale
        // may be rising again.
        for (int i = 0; i < 60 && !game->slowDone; ++i) {
            game->platformUpdate(kStep);
            lowest = std::min(lowest, timeScale());
        }
        EXPECT_TRUE(game->slowDone);
        // the frame that reaches the floor already climbs back from it
        EXPECT_LT(lowest, 0.6f);
        for (int i = 0; i < 60; ++i)
            game->platformUpdate(kStep);
        EXPECT_GE(timeScale(), 1.0f);
    }
}

TEST_F(MainGameTest, FallingBelowTheScreenStartsTheFallOnceThenFails) {
    MainGame* game = open(1, 1);
    // Two depths matter: -300 is low enough for the fall to start, and -1400 further down reaches
    // the fail callback. The updates take no time, so neither depth comes from movement.
    fly(game, 426, -300, -10, 0);
    game->platformUpdate(0);
    EXPECT_TRUE(game->fallStarted);
    // the fall marks the hero as off its platform (8); the fall sequence then puts it on the fail
    // platform in its failed pose
    EXPECT_EQ(game->getPlayer()->getheroState(), 6);
    ASSERT_NE(game->failPlat, nullptr);
    EXPECT_EQ(game->currentPlat, game->failPlat);

    stage::LogCapture log;
    // The fall has put the hero on the fail platform, so it has to be set in flight again before
    // the second depth is tried.
    fly(game, 426, -1400, -10, 0);
    game->platformUpdate(0);
    EXPECT_EQ(log.count("platformupdate enter failcallback"), 1);
}

TEST_F(MainGameTest, SpringPlatformThrowsTheHeroOnAtOnce) {
    MainGame* game = open(3, 2);
    Platformer* spring = game->getPlatforms()[1];
    ASSERT_EQ(spring->getHeroIsJump(), JumpAuto);
    game->isStand = true;
    game->onStartPlat = false;
    game->currentPlat = spring;
    // 0.2 s is within the combo window, so this launch, made with no touch at all, is the first
    // chained one: 1400 - 110 = 1290.
    game->landTime = 0.2f;
    game->comboCount = 0;
    game->platformUpdate(0);
    EXPECT_TRUE(game->isJumping);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 1290);
    EXPECT_EQ(game->lastPlat, spring);
    EXPECT_EQ(game->currentPlat, nullptr);
}

TEST_F(MainGameTest, RandomColumnFollowsTheRulesOfEachLevel) {
    {
        // level 3: the middle platforms throw the hero on; wrapping becomes a short drifting one
        MainGame* game = open(3, 2);
        const auto& plats = game->getPlatforms();
        ASSERT_EQ(plats.size(), 40u);
        EXPECT_EQ(plats.front()->getHeroIsJump(), JumpNone);
        EXPECT_EQ(plats.back()->getHeroIsJump(), JumpTerminus);
        // Leaves out the first platform, where the hero waits, and the last, which is the goal.
        // Writing i + 1 on the left avoids subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < plats.size(); ++i)
            EXPECT_EQ(plats[i]->getHeroIsJump(), JumpAuto) << "platform " << i;
        for (const auto& p : plats) {
            EXPECT_NE(p->getEplat(), PlatLoop);
            EXPECT_LT(p->getPlatSpeed(), 180.0f);
            if (p->getEplat() == PlatShortMove) {
                // 100 is the width that the fixture gives the Short picture, which is how the
                // length is recognised.
                EXPECT_FLOAT_EQ(p->getPlatWidth(), 100);
            }
        }
    }
    {
        // chapter -28 has no automatic jumps
        MainGame* game = open(3, -28);
        const auto& plats = game->getPlatforms();
        ASSERT_EQ(plats.size(), 40u);
        for (size_t i = 0; i + 1 < plats.size(); ++i)
            EXPECT_EQ(plats[i]->getHeroIsJump(), JumpNone) << "platform " << i;
    }
    {
        MainGame* game = open(1, 7);
        const auto& plats = game->getPlatforms();
        ASSERT_EQ(plats.size(), 60u);
        int loops = 0, floats = 0;
        for (const auto& p : plats) {
            if (p->getEplat() == PlatLoop) {
                ++loops;
                EXPECT_GE(p->getPlatSpeed(), 55.0f);
            }
            if (p->getEplat() == PlatFloat) {
                ++floats;
                EXPECT_FLOAT_EQ(p->getPlatSpeed(), 0);
            }
            EXPECT_FLOAT_EQ(p->getPositionX(), stage::ScreenAnchors::center().x);
        }
        // Without these two the checks inside the loop could pass by never having run. They depend
        // on the fixed seed from SetUp.
        EXPECT_GT(loops, 0);
        EXPECT_GT(floats, 0);
        EXPECT_EQ(game->floorCount, 0); // the random builder does not count floors
    }
}

TEST_F(MainGameTest, RandomColumnIsTheSameForTheSameSeed) {
    auto column = [this] {
        // The column is drawn while the scene is being built, so the seed has to be set before
        // open().
        stage::Random::seed(99);
        MainGame* game = open(1, 7);
        std::vector<float> speeds;
        for (const auto& p : game->getPlatforms())
            speeds.push_back(p->getSpeed() + 1000.0f * static_cast<float>(p->getEplat()));
        return speeds;
    };
    EXPECT_EQ(column(), column());
}

TEST_F(MainGameTest, CharacterItemKeysAreConsumedAndCounted) {
    MainGame* game = open(1, 1);
    Npc* giver = Npc::create();
    giver->initNpc(2, 1);
    game->getPlayLayer()->addChild(giver);
    game->npcs.emplace_back(giver);

    struct Case {
        int key;
        int left;
    };
    giver->setNpcKeys(30);
    game->playerUpdate(0);
    EXPECT_TRUE(get(keys::relive));
    EXPECT_EQ(get(keys::reliveItemNumber), 1);
    EXPECT_EQ(giver->getNpcKeys(), 0);
    {
        stage::LogCapture log;
        // The first update consumed the key, so it is given again; the count goes from 1 to 2 and
        // the log names the giver by its number.
        giver->setNpcKeys(30);
        game->playerUpdate(0);
        EXPECT_EQ(get(keys::reliveItemNumber), 2);
        EXPECT_EQ(log.count("relive item + 1 by npc 2 talking"), 1);
    }
    // Key 73 comes twice and `quiteItemNumber` ends at 2, so items add up. Key 55 is not one that
    // playerUpdate takes from a character, and it stays in place.
    const Case rest[] = {{73, 0}, {73, 0}, {74, 0}, {79, 0}, {55, 55}};
    for (const Case& c : rest) {
        giver->setNpcKeys(c.key);
        game->playerUpdate(0);
        EXPECT_EQ(giver->getNpcKeys(), c.left) << "key " << c.key;
    }
    EXPECT_TRUE(get(keys::quiteStart));
    EXPECT_EQ(get(keys::quiteItemNumber), 2);
    EXPECT_TRUE(get(keys::helper));
    EXPECT_EQ(get(keys::helpItemNumber), 1);
    EXPECT_TRUE(get(keys::smoke));
    // playerUpdate also passes the hero's position on to the character.
    EXPECT_EQ(giver->getPlayerPosi(), game->getPlayer()->getPosition());
}

TEST_F(MainGameTest, HeroSpeechKeysDriveTheJumpControlAndTheStory) {
    set(keys::heroTalk, 0);
    MainGame* game = open(1, 4); // its opening talk runs: the control waits for it
    ASSERT_FALSE(game->energyEnabled);
    Npc* speaker = game->getNpc();

    // Key 9 ends the wait: the control is enabled and shown, and the key is taken.
    speaker->setNpcKeys(9);
    game->playerUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(game->getEnergyBtn()->isVisible());
    EXPECT_EQ(speaker->getNpcKeys(), 0);

    set(keys::Chapter, 4);
    // Key 11 pauses the chapter and takes the control away. The stored chapter equals the open
    // one, 4, so it moves on to 5 and `newLevel` is raised.
    speaker->setNpcKeys(11);
    game->playerUpdate(0);
    EXPECT_TRUE(game->isPaused);
    EXPECT_FALSE(game->energyEnabled);
    EXPECT_EQ(get(keys::Chapter), 5);
    EXPECT_TRUE(get(keys::newLevel));

    // a paused chapter stands still
    game->landTime = 0;
    step(3);
    EXPECT_FLOAT_EQ(game->landTime, 0);
}

TEST_F(MainGameTest, ChapterSceneOpensByName) {
    set(keys::CurrentLevels, 1);
    set(keys::CurrentChapter, 1);
    // The scene takes its level and chapter from the settings, so both are stored before it is
    // created by name.
    stage::Scene* scene = createGameScene(chapterSceneName);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getName(), "chapter");
    director()->runWithScene(scene);
    // Half a second of frames checks that a scene made this way also runs.
    step(30);
}

} // namespace
