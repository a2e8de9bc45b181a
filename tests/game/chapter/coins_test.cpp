/*
 * Checks how a chapter lays its coins at entry, how the hero collects them and what a fall or a
 * win does to them. A test first writes the stored keys, since opening the chapter reads them and
 * may change them, and then looks at bkCoins, the coin keys and the log. A coin key is true while
 * the coin is still to be won: fresh laying sets it, picking the coin up leaves it, and
 * congratulations() clears it for the coins of the winning climb. The running attempt is kept
 * apart from the keys in coinOnStage, coinTotal, coinGotCount and diamondTaken, which a fall
 * resets.
 */
#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/RewardsFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using stage::Vec2;

class CoinsTest : public chaptertest::RewardsFixture {
  protected:
    // Compares whole lines because the log texts contain one another: "first bkCoins size is 03"
    // is also the tail of "non-first bkCoins size is 03", and a search for a part would count
    // both.
    static int linesEqual(const stage::LogCapture& log, const std::string& text) {
        int n = 0;
        for (const auto& line : log.lines())
            n += line == text ? 1 : 0;
        return n;
    }
    // Gives one flag per entry of bkCoins, so comparing the result with a written-out vector also
    // checks how many coins there are.
    static std::vector<bool> onStage(const MainGame* game) {
        std::vector<bool> out;
        for (size_t i = 0; i < game->bkCoins.size(); ++i)
            out.push_back(laid(game, i));
        return out;
    }
};

TEST_F(CoinsTest, NewestChapterLaysEveryCoinFreshAndUsesUpNewLevel) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    stage::LogCapture log;
    MainGame* game = open(1, 6);
    ASSERT_EQ(game->bkCoins.size(), 3u);
    EXPECT_EQ(onStage(game), (std::vector<bool>{true, true, true}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(get(keys::coin(1, 6, i)));
        EXPECT_EQ(game->bkCoins[static_cast<size_t>(i)]->getLocalZOrder(), 10);
        EXPECT_EQ(game->bkCoins[static_cast<size_t>(i)]->getNumberOfRunningActions(), 1u); // its turning
        EXPECT_EQ(linesEqual(log, "lv01Ch06Co0" + std::to_string(i) + " is true"), 1);
    }
    EXPECT_FALSE(get(keys::newLevel));
    EXPECT_EQ(linesEqual(log, "new level is 1"), 1);
    EXPECT_EQ(linesEqual(log, "chapter is 6,current chapter is 6"), 1);
    // The line is logged once per coin and not once per chapter, hence 3 for three coins.
    EXPECT_EQ(linesEqual(log, "first bkCoins size is 03"), 3);
    EXPECT_EQ(log.count("non-first"), 0);
    EXPECT_EQ(game->coinGotCount, 0);
}

TEST_F(CoinsTest, OlderChapterLaysOnlyTheCoinsStillToBeCollected) {
    set(keys::Chapter, 8);
    set(keys::newLevel, true);
    set(keys::coin(1, 6, 1), true);
    stage::LogCapture log;
    MainGame* game = open(1, 6);
    // The test set the key of coin 1 alone; the keys of 0 and 2 read as false, which keeps those
    // coins off the stage.
    EXPECT_EQ(onStage(game), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(get(keys::coin(1, 6, 0)));
    EXPECT_FALSE(get(keys::coin(1, 6, 2)));
    EXPECT_TRUE(get(keys::newLevel)); // kept for the newest chapter
    EXPECT_EQ(linesEqual(log, "non-first bkCoins size is 03"), 3);
    EXPECT_EQ(linesEqual(log, "coins is 1"), 1);
    EXPECT_EQ(linesEqual(log, "coins is 0"), 2);
    EXPECT_EQ(linesEqual(log, "lv01Ch06Co01"), 1);
    EXPECT_EQ(log.count("is true"), 0);
}

// When a chapter's coins are laid fresh: on the newest chapter with "newLevel" set, unless the
// level-3 story has set the player back to it; every other entry lays the remembered coins only
// (none here).
TEST_F(CoinsTest, FreshLayingNeedsTheNewestChapterNewLevelAndNoLevelThreeSetBack) {
    struct Case {
        const char* name;
        int level, chapter, reached;
        bool newLevel;
        int renwe;
        bool fresh;
    };
    // "reached" counts on through the levels, ten chapters to a level: chapter 6 of level 3 is 2 *
    // 10 + 6 = 26, and chapter 6 of level 4 is 36. In level 3 a "renwe" of 6 blocks the fresh
    // laying of chapter 6 while 5 does not; the 9 in the rows for levels 1 and 4 has no effect.
    const Case cases[] = {
        {"newest", 1, 6, 6, true, 0, true},
        {"newest without newLevel", 1, 6, 6, false, 0, false},
        {"older", 1, 6, 9, true, 0, false},
        {"newer than the newest", 1, 6, 5, true, 0, false},
        {"level 3 after its set-back", 3, 6, 26, true, 6, false},
        {"level 3 set back below it", 3, 6, 26, true, 5, true},
        {"level 4 after a level-3 set-back", 4, 6, 36, true, 9, true},
        {"level 1 after a level-3 set-back", 1, 6, 6, true, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between rows: a fresh row leaves true coin keys behind, and a later row of the
        // same chapter would lay those coins as remembered ones.
        stage::Settings::shared().clear();
        set(keys::Chapter, c.reached);
        set(keys::newLevel, c.newLevel);
        set(keys::renweChapter, c.renwe);
        MainGame* game = open(c.level, c.chapter);
        // Keeps the loop below from passing on an empty list.
        ASSERT_GE(game->bkCoins.size(), 2u);
        for (size_t i = 0; i < game->bkCoins.size(); ++i) {
            EXPECT_EQ(laid(game, i), c.fresh) << "coin " << i;
            EXPECT_EQ(get(keys::coin(c.level, c.chapter, static_cast<int>(i))), c.fresh) << "coin " << i;
        }
        EXPECT_EQ(get(keys::newLevel), c.newLevel && !c.fresh);
    }
}

TEST_F(CoinsTest, TypeThreeLaysEveryCoinAtEveryEntryAndLeavesNewLevelToTheNewestChapter) {
    set(keys::Chapter, 5);
    set(keys::newLevel, true);
    set(keys::coin(1, 3, 0), false); // collected in an earlier win
    stage::LogCapture log;
    MainGame* game = open(1, 3);
    ASSERT_EQ(game->getChapterType(), 3);
    EXPECT_EQ(onStage(game), (std::vector<bool>{true, true}));
    EXPECT_TRUE(get(keys::coin(1, 3, 0)));
    EXPECT_TRUE(get(keys::coin(1, 3, 1)));
    EXPECT_EQ(linesEqual(log, "first bkCoins size is 02"), 2);
    EXPECT_TRUE(get(keys::newLevel)); // chapter 5 still waits for it

    // on the newest chapter a type-3 entry is also the fresh one: it uses up newLevel
    set(keys::Chapter, 3);
    // newLevel is still true from the first entry, so it is this second entry that clears it.
    open(1, 3);
    EXPECT_FALSE(get(keys::newLevel));
}

TEST_F(CoinsTest, TenthChapterShowsNoCoinWhateverItsFileAndKeysHold) {
    set(keys::Levels, 2); // level 1 already passed: entering chapter 10 unlocks nothing
    set(keys::Chapter, 10);
    set(keys::newLevel, true);
    set(keys::coin(1, 10, 1), true);
    stage::LogCapture log;
    MainGame* game = open(1, 10);
    ASSERT_EQ(game->bkCoins.size(), 2u);
    // Two reasons to lay a coin are present, newLevel on the newest chapter and a true key for
    // coin 1, and neither counts in chapter 10.
    EXPECT_EQ(onStage(game), (std::vector<bool>{false, false}));
    EXPECT_FALSE(get(keys::coin(1, 10, 0)));
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_EQ(log.count("new level is"), 0);

    // nothing there to be picked up either
    game->bkCoins[1]->setPosition(game->getPlayer()->getPosition() + Vec2(0, 20));
    // The coin lies 20 above the hero's position and so inside the pickup box; the total of 0
    // comes from the coin not being on the stage.
    game->coinPickup();
    EXPECT_EQ(game->coinTotal, 0);
}

TEST_F(CoinsTest, MoreThanTenCoinsAreRefusedWithALoggedError) {
    set(keys::Chapter, 9);
    set(keys::newLevel, true);
    stage::LogCapture log;
    MainGame* game = open(1, 9);
    // The three lists run in parallel by coin index and must stop at the same length. Valid
    // indexes are 0 to 9, so no key is written for index 10.
    EXPECT_EQ(game->bkCoins.size(), 10u);
    EXPECT_EQ(game->coinValue.size(), 10u);
    EXPECT_EQ(game->coinActions.size(), 10u);
    EXPECT_EQ(log.count("a chapter holds at most 10 coins; this one is left out"), 1);
    EXPECT_EQ(log.count("setting19.xml"), 2); // the loading line and the refusal
    EXPECT_TRUE(get(keys::coin(1, 9, 9)));
    EXPECT_FALSE(get(keys::coin(1, 9, 10)));
}

TEST_F(CoinsTest, PickupCountsACoinOncePulsesTheCounterAndTakesTheCoinAway) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    MainGame* game = open(1, 6);
    stage::LogCapture log;
    reach(game, 1);
    EXPECT_FALSE(game->coinOnStage[1]);
    EXPECT_EQ(game->coinTotal, 7);
    EXPECT_EQ(game->hud.goldLabel->getString(), "7");
    EXPECT_EQ(game->coinGotCount, 1);
    // coinGot lists the coin indexes in the order of picking: after coins 1 and 0 it starts with
    // 1, 0.
    EXPECT_EQ(game->coinGot[0], 1);
    EXPECT_FALSE(game->diamondTaken);
    EXPECT_EQ(linesEqual(log, "get a coin,and its number is 01"), 1);
    EXPECT_EQ(game->hud.goldIcon->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(game->hud.goldLabel->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(get(keys::coin(1, 6, 1))); // it counts only when the chapter is won

    // still touching it: nothing more
    game->coinPickup();
    EXPECT_EQ(game->coinTotal, 7);
    EXPECT_EQ(game->coinGotCount, 1);

    // the effect plays on the coin, then the coin leaves the stage
    EXPECT_EQ(game->bkCoins[1]->getParent(), game->getPlayLayer());
    // Long enough for an ordinary coin's effect and for the counter's pulse, which has to end at
    // scale 1 again.
    wait(0.7f);
    EXPECT_EQ(game->bkCoins[1]->getParent(), nullptr);
    EXPECT_FLOAT_EQ(game->hud.goldLabel->getScale(), 1.0f);

    reach(game, 0);
    // Coin 1 is worth 7 and coin 0 is worth 5, so the counter shows the running sum.
    EXPECT_EQ(game->coinTotal, 12);
    EXPECT_EQ(game->hud.goldLabel->getString(), "12");
    EXPECT_EQ(game->coinGotCount, 2);
    EXPECT_EQ(game->coinGot[1], 0);
    EXPECT_TRUE(laid(game, 2));
}

// The coin's box rises from the coin's position (40 x 40 from its foot, x centred); the hero's is
// 169 x 166, from 10 above its position and 84.5 to either side (a hero 189 wide).
TEST_F(CoinsTest, PickupBoxRisesFromTheCoinsPosition) {
    struct Case {
        float dx, dy; // hero position minus the coin's
        bool collects;
    };
    // Traced with the coin's position as zero: at dy 25 the hero's box starts at 35, under the
    // coin's top at 40, and at dy 35 it starts at 45. At dy -170 its top is at 6, at -185 it is at
    // -9. Sideways the boxes meet up to 20 + 84.5 = 104.5, so 100 collects and 110 does not.
    const Case cases[] = {
        {0, 25, true},   {0, 35, false},   // the hero's foot box over the coin's top (40 up)
        {0, -170, true}, {0, -185, false}, // the hero's top (176 up) over the coin's foot
        {100, 0, true},  {110, 0, false},  {-100, 0, true}, {-110, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero at coin + (" << c.dx << ", " << c.dy << ")");
        stage::Settings::shared().clear();
        set(keys::Chapter, 6);
        set(keys::newLevel, true);
        MainGame* game = open(1, 6);
        const stage::Sprite* coin = game->bkCoins[1];
        ASSERT_EQ(coin->getContentSize(), stage::Size(40, 40));
        game->getPlayer()->setPosition(coin->getPosition() + Vec2(c.dx, c.dy));
        game->coinPickup();
        EXPECT_EQ(game->coinTotal, c.collects ? 7 : 0);
    }
}

TEST_F(CoinsTest, PickupRunsInTheFrameUpdate) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    MainGame* game = open(1, 6);
    step();
    const stage::Sprite* coin = game->bkCoins[0];
    game->isStand = false;
    game->getPlayer()->setPosition(coin->getPositionX(), coin->getPositionY() - 50);
    // The test makes no coinPickup() call of its own, so the total of 5 has to come out of the
    // frame step. With the hero 50 below the coin, its box runs from -40 to 126 against the coin's
    // 0 to 40.
    game->crushUpdate(0);
    EXPECT_EQ(game->coinTotal, 5);
}

TEST_F(CoinsTest, DiamondIsWorthFiftyAndDoesNotPulseTheCounter) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    MainGame* game = open(1, 6);
    // The tag 999 marks the diamond; the rest of the test means nothing if coin 2 is an ordinary
    // coin.
    ASSERT_EQ(game->bkCoins[2]->getTag(), 999);
    reach(game, 2);
    EXPECT_TRUE(game->diamondTaken);
    EXPECT_EQ(game->coinTotal, 50);
    EXPECT_EQ(game->hud.goldLabel->getString(), "50");
    EXPECT_EQ(game->coinGot[0], 2);
    EXPECT_EQ(game->hud.goldIcon->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(game->hud.goldLabel->getNumberOfRunningActions(), 0u);
    // The two checks, at 0.5 s and 0.9 s, enclose the end of the effect.
    wait(0.5f);
    EXPECT_EQ(game->bkCoins[2]->getParent(), game->getPlayLayer()); // its effect has four frames
    wait(0.4f);
    EXPECT_EQ(game->bkCoins[2]->getParent(), nullptr);
}

TEST_F(CoinsTest, NoPickupByAFallenHeroOrOnceTheVictoryHasBegun) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    MainGame* game = open(1, 6);
    // Each guard is tried alone: the hero's state goes back to 1 before levelEnding is set, and
    // levelEnding is cleared before the key is.
    game->getPlayer()->setheroState(8);
    reach(game, 0);
    EXPECT_TRUE(game->coinOnStage[0]);
    EXPECT_EQ(game->coinTotal, 0);

    game->getPlayer()->setheroState(1);
    game->levelEnding = true;
    reach(game, 0);
    EXPECT_TRUE(game->coinOnStage[0]);
    EXPECT_EQ(game->coinTotal, 0);
    EXPECT_EQ(game->coinGotCount, 0);

    // a coin whose key was cleared meanwhile is not there to be taken
    game->levelEnding = false;
    set(keys::coin(1, 6, 0), false);
    // coinOnStage[0] is still true here, so the refusal comes from the key; a pickup has to pass
    // both tests.
    reach(game, 0);
    EXPECT_EQ(game->coinTotal, 0);
}

TEST_F(CoinsTest, FallPutsTheAttemptsCoinsBackAndTheWinCountsOnlyTheNextClimb) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    MainGame* game = open(1, 6);
    step();
    reach(game, 0);
    reach(game, 2);
    ASSERT_EQ(game->coinTotal, 55);
    wait(1.0f); // both effects over: the coins are off the stage
    ASSERT_EQ(game->bkCoins[0]->getParent(), nullptr);

    // Puts the hero at y -300 with a downward speed of 500, from which platformUpdate starts the
    // fall.
    fly(game, 400, -300, -500, 0);
    game->platformUpdate(0); // the fall sequence
    ASSERT_TRUE(game->fallStarted);
    EXPECT_EQ(game->coinTotal, 0);
    EXPECT_EQ(game->hud.goldLabel->getString(), "0");
    EXPECT_FALSE(game->diamondTaken);
    EXPECT_EQ(game->coinGotCount, 0);
    // Coins 0 and 2 had left the stage and have to return, each with its one turning action
    // running again and not doubled.
    EXPECT_EQ(onStage(game), (std::vector<bool>{true, true, true}));
    for (const auto& coin : game->bkCoins)
        EXPECT_EQ(coin->getNumberOfRunningActions(), 1u);

    // A hero in state 8 collects nothing, so the state is set to 1 before the next climb.
    game->getPlayer()->setheroState(1);
    reach(game, 1);
    EXPECT_EQ(game->coinTotal, 7);
    EXPECT_EQ(game->coinGotCount, 1);
    game->congratulations();
    // 7 and not 62: the 55 of the failed climb is gone. The keys follow the same rule, so coins 0
    // and 2 stay to be won on a later entry.
    EXPECT_EQ(get(keys::levelMP(1)), 7);
    EXPECT_TRUE(get(keys::coin(1, 6, 0)));
    EXPECT_FALSE(get(keys::coin(1, 6, 1)));
    EXPECT_TRUE(get(keys::coin(1, 6, 2)));
}

} // namespace
