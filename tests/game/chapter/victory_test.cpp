/*
 * Plays chapters to their victory and checks what is stored, shown and started afterwards:
 * unlocked chapters, coin values, end buttons, fireworks, score bar, rewards and the jumps to
 * other chapters. Settings written before a chapter is opened form its starting state, and the
 * running game is then driven through landings, direct calls to its methods or button presses.
 * Time advances only through the fixture's stepping and waiting, so a result that hangs on an
 * animation is read after a wait long enough for it. Tests that loop over cases clear the shared
 * settings and open a new chapter for each one, because the settings outlive a single game.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/actors/PopupLayer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/menus/MenuItem.h"
#include "stage/render/Texture.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/particles/ParticleSystem.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/RewardsFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Gifts = std::vector<std::pair<int, int>>; // kind, count

// Adds what the victory tests share to the rewards fixture: ways to open a chapter with a known
// store, and readers that turn the game's state into plain values. Those values compare whole and
// print when an expectation fails.
class VictoryTest : public chaptertest::RewardsFixture {
  protected:
    /// The score bar's frames: its two bars and each reward marker, grey and coloured.
    static void addScoreBarFrames() {
        // The file name tells the two pictures of a marker apart: "helper0.png" is the grey one
        // and "helper.png" the coloured one. The score bar tests rely on this when they read
        // texture names back.
        for (const char* item : {"helper", "quite", "relive", "smoke"}) {
            addFrame(std::string("mainGame/") + item + "0.png", 40, 40);
            addFrame(std::string("mainGame/") + item + ".png", 40, 40);
        }
        // The width of 500 matters to the marker positions expected later, since a value of 1000
        // sits at x 500.
        addFrame("schedule01.png", 500, 20);
        addFrame("schedule02.png", 500, 20);
    }
    /// The chapter entered as an older one (no coin laid fresh), with the coins of `coins` still to
    /// be collected.
    MainGame* openOlder(int level, int chapter, std::initializer_list<int> coins = {}) {
        set(keys::Chapter, 40);
        // A true coin flag means the coin is still there to collect. The flags go in before the
        // chapter opens, and coins left out of the list stay unset, so they are missing from the
        // level.
        for (int i : coins)
            set(keys::coin(level, chapter, i), true);
        return open(level, chapter);
    }
    static Platformer* goal(MainGame* game) {
        // Returns the first platform that ends the chapter, or null when there is none. The
        // platform stays owned by the game, so the pointer is good only as long as the game is.
        for (const auto& plat : game->getPlatforms())
            if (plat->getHeroIsJump() == JumpTerminus)
                return plat.get();
        return nullptr;
    }
    /// Through the victory animation to the end buttons (and the score bar after them).
    static void toEndButtons(MainGame* game) {
        wait(4.0f);
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // later expectations still run after a failure here.
        ASSERT_TRUE(game->endButtonsShown);
    }
    static Gifts gifts(const MainGame* game) {
        // Keeps the order of the game's own list, so comparing the result also checks the order in
        // which the gifts were added.
        Gifts out;
        for (const auto& gift : game->gifts)
            out.emplace_back(gift.kind, gift.count);
        return out;
    }
    // The order is award, home, again, next; the expected lists in the tests are written in the
    // same order.
    static std::vector<bool> endButtons(const MainGame* game) {
        return {shown(game->hud.awardBtn), shown(game->hud.homeBtn), shown(game->hud.againBtn),
                shown(game->hud.nextBtn)};
    }
    static std::string textureOf(const stage::Sprite* sprite) {
        // A sprite without a texture gives an empty name, which matches no expected marker.
        return sprite->getTexture() ? sprite->getTexture()->name() : "";
    }
    /// The chapter scene running once the scene change is over; null when it is still `before`.
    MainGame* replacedChapter(stage::Scene* before) {
        // Moves the clock on by 0.6 seconds, so call it after the jump has been started and take
        // `before` ahead of it. `before` is only compared and never dereferenced, as the old scene
        // may be gone by now.
        wait(0.6f);
        stage::Scene* after = director()->getRunningScene();
        if (after == before || after->getName() != "chapter")
            return nullptr;
        // The game is expected as the first child of its scene; a child of another type also gives
        // null.
        return dynamic_cast<MainGame*>(after->getChildAt(0));
    }
};

// The stored newest chapter equals the one opened, so this win counts as progress. The coin flags
// are not set by hand here: the entry lays the coins itself.
TEST_F(VictoryTest, GoalOnTheNewestChapterUnlocksTheNextAndMakesTheCollectedCoinsPermanent) {
    set(keys::Chapter, 6);
    set(keys::newLevel, true);
    set(keys::gameOverNum, 2);
    set(keys::levelMP(1), 40);
    MainGame* game = open(1, 6);
    step();
    reach(game, 0);
    reach(game, 1);
    // Landing on the goal platform sets off the victory through the game's own path; most other
    // tests call congratulations() directly.
    landOn(game, goal(game));

    EXPECT_TRUE(game->levelEnding);
    EXPECT_FALSE(game->energyEnabled);
    EXPECT_FALSE(shown(game->getEnergyBtn()));
    EXPECT_FALSE(shown(game->hud.pauseBtn));
    // The game keeps the newest chapter as it was before the win, while the store has already
    // moved on to 7.
    EXPECT_EQ(game->storedChapter, 6);
    EXPECT_EQ(get(keys::Chapter), 7);
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_EQ(get(keys::gameOverNum), 0);
    EXPECT_TRUE(get(keys::finish(6)));
    // Coin 0 is worth 5 and coin 1 is worth 7, so the stored 40 becomes 40 + 5 + 7 = 52.
    EXPECT_EQ(get(keys::levelMP(1)), 52);
    EXPECT_FALSE(get(keys::coin(1, 6, 0)));
    EXPECT_FALSE(get(keys::coin(1, 6, 1)));
    EXPECT_TRUE(get(keys::coin(1, 6, 2))); // not collected: there at the next entry

    // the diamond on the way to the buttons comes too late to count
    reach(game, 2);
    // The total stays at 5 + 7 = 12, so what is collected after the victory has begun reaches
    // neither the diamond flag nor the coin value.
    EXPECT_FALSE(game->diamondTaken);
    EXPECT_EQ(game->coinTotal, 12);

    // the victory runs once
    game->congratulations();
    // A second count would show here as chapter 8 or as 52 + 12 = 64.
    EXPECT_EQ(get(keys::Chapter), 7);
    EXPECT_EQ(get(keys::levelMP(1)), 52);
}

// The store holds 40 as the newest chapter, so winning chapter 6 marks it finished and adds its
// coins but leaves the newest chapter, "newLevel" and "gameOverNum" alone.
TEST_F(VictoryTest, WinOnAnOlderChapterKeepsTheNewestAndItsCounts) {
    set(keys::newLevel, false);
    set(keys::gameOverNum, 2);
    MainGame* game = openOlder(1, 6, {0, 1});
    reach(game, 0);
    game->congratulations();
    EXPECT_EQ(game->storedChapter, 40);
    EXPECT_EQ(get(keys::Chapter), 40);
    EXPECT_FALSE(get(keys::newLevel));
    EXPECT_EQ(get(keys::gameOverNum), 2);
    EXPECT_TRUE(get(keys::finish(6)));
    EXPECT_EQ(get(keys::levelMP(1)), 5);
    // Three coins, three histories: 0 was laid and collected, so its flag is cleared; 1 was laid
    // and left, so it remains for the next entry; 2 was never laid, so it must not appear.
    EXPECT_FALSE(get(keys::coin(1, 6, 0)));
    EXPECT_TRUE(get(keys::coin(1, 6, 1)));
    EXPECT_FALSE(get(keys::coin(1, 6, 2)));

    toEndButtons(game);
    EXPECT_TRUE(game->isPaused);
    EXPECT_TRUE(shown(game->hud.successSprite));
    // Checked again after the animation, because the end buttons are a second point at which
    // "newLevel" could be stored.
    EXPECT_FALSE(get(keys::newLevel));
}

// A stored chapter of 28 rises to 31, while 31 and 35 stay as they are. "Levels" climbs a single
// step even from a low value: 1 becomes 2 and not 4.
TEST_F(VictoryTest, HiddenChapterMinus28OpensLevelFourWithoutEverSettingProgressBack) {
    struct Case {
        int chapter, levels;
        int chapterAfter, levelsAfter;
    };
    // "Levels" goes up by one, to 4 at most
    for (const Case c : {Case{28, 3, 31, 4}, Case{35, 4, 35, 4}, Case{31, 4, 31, 4}, Case{28, 2, 31, 3},
                         Case{28, 1, 31, 2}}) {
        // Several cases share chapter 28, so this trace alone does not single out the failing one;
        // the expected "Levels" value does.
        SCOPED_TRACE(c.chapter);
        // Without this the progress stored by the previous case would be the starting state of the
        // next.
        stage::Settings::shared().clear();
        set(keys::Chapter, c.chapter);
        set(keys::Levels, c.levels);
        set(keys::gameOverNum, 3);
        MainGame* game = open(3, -28);
        game->congratulations();
        EXPECT_EQ(get(keys::Chapter), c.chapterAfter);
        EXPECT_EQ(get(keys::Levels), c.levelsAfter);
        EXPECT_TRUE(get(keys::newLevel));
        EXPECT_EQ(get(keys::gameOverNum), 0);
    }
}

// With both flags set, the win skips the usual ending: it clears the memory flag, makes chapter 6
// current and restarts the scene there, in the same level.
TEST_F(VictoryTest, WinOfTheMemoryChapterInTheFlyingWarTurnsTimeBackToChapterSix) {
    set(keys::FlyWar, true);
    set(keys::VemoMemory, true);
    MainGame* game = openOlder(2, -14);
    stage::Scene* before = director()->getRunningScene();
    stage::LogCapture log;
    game->congratulations();
    EXPECT_EQ(log.count("the time return now"), 1);
    EXPECT_FALSE(get(keys::VemoMemory));
    EXPECT_EQ(get(keys::CurrentChapter), 6);
    EXPECT_TRUE(get(keys::finish(-4)));
    // After 1.9 seconds the old scene must still be running. The helper then waits another 0.6, so
    // the restart has to be through within 2.5 seconds, well before the end buttons would be due.
    wait(1.9f);
    EXPECT_EQ(director()->getRunningScene(), before);
    EXPECT_FALSE(game->endButtonsShown); // no victory picture, no buttons
    MainGame* restarted = replacedChapter(before);
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->level, 2);
    EXPECT_EQ(restarted->chapter, 6);
}

// The end buttons after the victory animation, by level, chapter type and the diamond; a gift box
// hides the same buttons and closing it brings them back. The diamond stores "newLevel" and
// "gameOverNum" in every level, also where it opens no award.
TEST_F(VictoryTest, EndButtonsFollowTheTypeAndTheDiamondOnlyOpensAnAwardInLevelsOneAndTwo) {
    // `coin` is the index of the one coin laid and collected. The diamond is coin 2 in level 1 but
    // coin 1 in levels 3 and 4, which is why the indices differ between the cases.
    struct Case {
        const char* name;
        int level, chapter, coin;
        std::vector<bool> buttons; // award, home, again, next
        bool award;
        bool stores; // "newLevel" true and "gameOverNum" 0
    };
    const Case cases[] = {
        {"level 1 with the diamond", 1, 6, 2, {true, false, false, false}, true, true},
        {"level 1 without it", 1, 6, 0, {false, true, true, true}, false, false},
        {"level 3 with the diamond", 3, 6, 1, {false, true, true, true}, false, true},
        {"level 4 with the diamond", 4, 6, 1, {false, true, true, true}, false, true},
        {"type 3", 1, 3, 0, {false, true, false, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "gameOverNum" is then set to 2 so that a reset to 0 can be told from a value nobody
        // touched.
        stage::Settings::shared().clear();
        set(keys::gameOverNum, 2);
        MainGame* game = openOlder(c.level, c.chapter, {c.coin});
        reach(game, static_cast<size_t>(c.coin));
        stage::LogCapture log;
        game->congratulations();
        toEndButtons(game);
        EXPECT_EQ(endButtons(game), c.buttons);
        // Opening an award and storing the two values are separate outcomes: in levels 3 and 4 the
        // diamond stores both but no award starts.
        EXPECT_EQ(log.count("start award level"), c.award ? 1 : 0);
        EXPECT_EQ(get(keys::newLevel), c.stores);
        EXPECT_EQ(get(keys::gameOverNum), c.stores ? 0 : 2);

        // This box is added by hand. The coins collected here are worth too little to reach a
        // reward threshold, so no other gift gets in the way.
        game->giftBox(23, 1);
        EXPECT_EQ(endButtons(game), (std::vector<bool>{false, false, false, false}));
        // The box is opened first and then closed through its own button; back() picks the gift
        // just added. The same buttons as before must return, not simply all of them.
        game->menuGiftBtnCallback(game->gifts.back().box);
        game->menuCloseGiftBtnCallback(game->gifts.back().closeButton, stage::NinePatchButton::EventType::TouchDown);
        EXPECT_EQ(endButtons(game), c.buttons);
    }
}

TEST_F(VictoryTest, HerosVoiceSpeaksTheChaptersVictoryDialogue) {
    MainGame* game = openOlder(1, 6);
    game->congratulations();
    wait(1.0f);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 4); // the entry's "victory"
}

// A burst is never set off over a line being spoken: its sparks stay clear of the open bubbles.
TEST_F(VictoryTest, FireworksStayClearOfTheOpenBubbles) {
    // The bubble hangs in the play layer while the bursts are children of the scene, so the game
    // has to compare positions across two parents.
    MainGame* game = openOlder(1, 6);
    stage::Scene* scene = director()->getRunningScene();
    PopupLayer* bubble = PopupLayer::create(std::string(mainGameAssets::hud::effectPanelImage));
    ASSERT_NE(bubble, nullptr);
    const stage::Vec2 center = stage::ScreenAnchors::center();
    bubble->setContentSize(stage::Size(600, 300));
    bubble->setTextPosition(static_cast<int>(center.x), static_cast<int>(center.y + 250));
    game->getPlayLayer()->addChild(bubble, 100);
    // The bubble is 600 by 300 around a point 250 above the centre. Its lower left corner is
    // therefore at x - 300 and y + 250 - 150 = y + 100.
    const stage::Rect spoken(center.x - 300, center.y + 100, 600, 300);
    // A single burst could miss the bubble by luck, so many are set off before the positions are
    // checked.
    for (int i = 0; i < 20; ++i)
        game->fireWork();
    int bursts = 0;
    for (const auto& child : scene->getChildren())
        if (auto* burst = dynamic_cast<stage::ParticleSystem*>(child.get())) {
            ++bursts;
            // A burst's sparks are taken to reach 150 to each side. One within 300 of the centre
            // sideways cannot get past a bubble 600 wide, so only its height can keep it clear.
            const stage::Rect sparks(burst->getPositionX() - 150, burst->getPositionY() - 150, 300, 300);
            EXPECT_FALSE(sparks.intersectsRect(spoken)) << burst->getPositionX() << ", " << burst->getPositionY();
        }
    // Dodging a bubble must move a burst, not drop it. No time passes in between, so none has
    // burnt out either.
    EXPECT_EQ(bursts, 20);
}

TEST_F(VictoryTest, FireworksGoOffOverTheWholeSceneAndTheClosingReturnsToTheTitle) {
    MainGame* game = openOlder(1, 6);
    stage::Scene* scene = director()->getRunningScene();
    const stage::Vec2 center = stage::ScreenAnchors::center();
    // Reads the scene's children anew at each call, since bursts come and go. The pointers are not
    // owning and hold only until the scene removes a burst.
    auto fireworks = [&] {
        std::vector<stage::ParticleSystem*> out;
        for (const auto& child : scene->getChildren())
            if (auto* burst = dynamic_cast<stage::ParticleSystem*>(child.get()))
                out.push_back(burst);
        return out;
    };
    game->fireWork();
    ASSERT_EQ(fireworks().size(), 1u); // over the chapter's HUD and victory pictures, not under them
    stage::ParticleSystem* burst = fireworks()[0];
    EXPECT_EQ(burst->getFile(), "particles/firework.plist");
    EXPECT_EQ(burst->getLocalZOrder(), 25);
    EXPECT_LE(std::abs(burst->getPositionX() - center.x), 300);
    EXPECT_LE(std::abs(burst->getPositionY() - center.y), 500);

    EXPECT_TRUE(burst->isAutoRemoveOnFinish()); // each burst leaves the scene when its sparks are out

    game->finalFantasy();
    wait(0.9f);
    // The one counted is the burst set off by hand above, still burning.
    EXPECT_EQ(fireworks().size(), 1u); // none before a second has passed
    // the five of the closing, each seen while it burns (an early one may be gone by the last)
    // (held while counted, so that a finished burst's memory is not taken for a new one)
    std::vector<stage::RefPtr<stage::ParticleSystem>> seen;
    // Makes 222 steps at 60 frames a second. Together with the 0.9 seconds before, the loop ends
    // about 4.6 seconds into the closing.
    for (int frame = 0; frame < static_cast<int>(3.7f * 60); ++frame) {
        step();
        // The same burst turns up in many frames, so it is added only when its pointer is not in
        // the list yet.
        for (stage::ParticleSystem* one : fireworks())
            if (std::none_of(seen.begin(), seen.end(), [one](const auto& s) { return s.get() == one; }))
                seen.emplace_back(one);
    }
    // Five bursts of the closing plus the one set off by hand, which was still in the scene when
    // the loop began.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_FALSE(get(keys::AllPassed));
    // The three checks fix an order: "AllPassed" is still false at about 4.6 seconds, true at 5.1,
    // and the title scene is running by 5.6.
    wait(0.5f);
    EXPECT_TRUE(get(keys::AllPassed));
    wait(0.5f);
    EXPECT_EQ(director()->getRunningScene()->getName(), "title");
}

TEST_F(VictoryTest, NoCoinNoScoreBarAndNoReward) {
    set(keys::levelMP(1), 500); // past two thresholds already
    // No coin is laid, so the run adds nothing. Thresholds passed in earlier runs must not pay out
    // again on a win without coins.
    MainGame* game = openOlder(1, 6);
    game->congratulations();
    toEndButtons(game);
    wait(1.0f);
    EXPECT_EQ(game->scoreBar, nullptr);
    EXPECT_TRUE(game->gifts.empty());
    EXPECT_FALSE(get(keys::helper));
}

// Coin 1 is worth 7, so 95 becomes 102 and crosses the first threshold in this run.
TEST_F(VictoryTest, CoinsCollectedPastAThresholdOpenItsGiftOverTheEndButtons) {
    set(keys::levelMP(1), 95);
    MainGame* game = openOlder(1, 6, {1});
    reach(game, 1);
    game->congratulations();
    toEndButtons(game);
    // The score bar and its gift follow the end buttons, so they need this extra second.
    wait(1.0f);
    ASSERT_NE(game->scoreBar, nullptr);
    EXPECT_EQ(get(keys::levelMP(1)), 102);
    EXPECT_EQ(gifts(game), (Gifts{{21, 2}}));
    EXPECT_TRUE(get(keys::helper));
    // The open gift hides the buttons that were shown a moment before.
    EXPECT_EQ(endButtons(game), (std::vector<bool>{false, false, false, false}));
}

TEST_F(VictoryTest, ScoreBarFillsFromTheOldValueToTheNewAndColoursThePassedMarkers) {
    // Without these frames the markers would have no textures whose names could be compared.
    addScoreBarFrames();
    struct Case {
        int level, chapter;
        std::function<void()> before;
        int oldValue, newValue;
        const char* logLine;
        std::vector<std::string> markers;
    };
    // In the first case 459 lies past the first two thresholds, so both their markers are
    // coloured, although 159 had passed the first one already. Colour follows the new value,
    // except for the smoke marker.
    const Case cases[] = {
        {1, 6, [] {}, 159, 459, "mp = 159,mp2 = 459",
         {"mainGame/helper.png", "mainGame/helper.png", "mainGame/quite0.png", "mainGame/relive0.png"}},
        {2, 3, [] {}, 0, 999, "mp = 00,mp2 = 999",
         {"mainGame/quite.png", "mainGame/helper.png", "mainGame/quite.png", "mainGame/relive.png"}},
        {3, 6, [] {}, 90, 310, "mp = 90,mp3 = 310",
         {"mainGame/relive.png", "mainGame/relive.png", "mainGame/relive0.png", "mainGame/relive0.png"}},
        {4, 6, [] {}, 0, 120, "mp = 00,mp4 = 120",
         {"mainGame/smoke.png", "mainGame/helper0.png", "mainGame/helper0.png", "mainGame/relive0.png"}},
        // the smoke marker shows only the run that grants the smoke
        {4, 6, [] { set(keys::lv4AddSmoke, true); }, 120, 320, "mp = 120,mp4 = 320",
         {"mainGame/smoke0.png", "mainGame/helper.png", "mainGame/helper0.png", "mainGame/relive0.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        stage::Settings::shared().clear();
        c.before();
        MainGame* game = openOlder(c.level, c.chapter);
        // Puts the game in the state a win leaves behind: the old value in the field, the new one
        // in the store and the difference as the run's coins. That allows score() to be called
        // without playing.
        game->levelMP = c.oldValue;
        set(keys::levelMP(c.level), c.newValue);
        game->coinTotal = c.newValue - c.oldValue;
        stage::LogCapture log;
        game->score();
        ASSERT_NE(game->scoreBar, nullptr);
        // A step of zero time starts the fill without advancing it, so the bar can still be read
        // at its old value.
        director()->mainLoop(0); // the fill starts
        EXPECT_EQ(log.count("coin value is " + std::to_string(c.newValue - c.oldValue)), 1);
        EXPECT_EQ(log.count(c.logLine), 1);
        // The division is between integers, so 159 shows as 15 percent and 459 as 45; 999 stops at
        // 99, just short of full.
        EXPECT_FLOAT_EQ(game->scoreBar->getPercentage(), static_cast<float>(c.oldValue / 10));
        wait(1.9f);
        EXPECT_FLOAT_EQ(game->scoreBar->getPercentage(), static_cast<float>(c.newValue / 10));

        std::vector<std::string> markers, labels;
        std::vector<float> xs;
        for (const auto& child : game->scoreBar->getChildren()) {
            // Labels are asked for first, so a child that is both a label and a sprite never lands
            // among the markers.
            if (auto* label = dynamic_cast<stage::LabelAtlas*>(child.get()))
                labels.push_back(label->getString());
            else if (auto* marker = dynamic_cast<stage::Sprite*>(child.get())) {
                markers.push_back(textureOf(marker));
                xs.push_back(marker->getPositionX());
            }
        }
        EXPECT_EQ(markers, c.markers);
        EXPECT_EQ(labels, (std::vector<std::string>{"100", "300", "600", "1000"}));
        // Positions follow the labels on a bar 500 wide that stands for 1000 points: 100 is at 50,
        // 300 at 150, 600 at 300 and 1000 at 500.
        EXPECT_EQ(xs, (std::vector<float>{50, 150, 300, 500}));
    }
}

// The rewards of a new coin value: gift boxes in the order of the thresholds, the once-flags, and
// the items they hand out.
TEST_F(VictoryTest, RewardsOfEachLevelAtItsThresholds) {
    // `before` prepares the store ahead of the entry, and `after` checks the flags and item counts
    // once the gifts have been compared.
    struct Case {
        const char* name;
        int level, chapter;
        std::function<void()> before;
        int value;
        Gifts gifts;
        std::function<void()> after;
    };
    // Each kind goes with one item: 20 the smoke, 21 two helpers, 22 three quites and 23 one
    // relive. The stored counts follow from the gifts, so two gifts of {21, 2} leave 4 helpers.
    const Case cases[] = {
        {"level 1, the first helper", 1, 6, [] {}, 99, {{21, 2}},
         [] {
             EXPECT_TRUE(get(keys::helper));
             EXPECT_EQ(get(keys::helpItemNumber), 2);
         }},
        {"level 1, a helper owned already", 1, 6,
         [] {
             set(keys::helper, true);
             set(keys::helpItemNumber, 1);
         },
         120, {}, [] { EXPECT_EQ(get(keys::helpItemNumber), 1); }},
        {"level 1, every threshold at once", 1, 6, [] {}, 999, {{21, 2}, {21, 2}, {22, 3}, {23, 1}},
         [] {
             EXPECT_EQ(get(keys::helpItemNumber), 4);
             EXPECT_TRUE(get(keys::lv1AddHelper));
             EXPECT_TRUE(get(keys::lv1AddQuite));
             EXPECT_TRUE(get(keys::quiteStart));
             EXPECT_EQ(get(keys::quiteItemNumber), 3);
             EXPECT_TRUE(get(keys::relive));
             // The relive has no once-flag in level 1: the case after this one has the others
             // taken, and 1100 still raises the count from 1 to 2.
             EXPECT_EQ(get(keys::reliveItemNumber), 1);
         }},
        {"level 1, once-flags taken: the relive again", 1, 6,
         [] {
             set(keys::helper, true);
             set(keys::lv1AddHelper, true);
             set(keys::lv1AddQuite, true);
             set(keys::relive, true);
             set(keys::reliveItemNumber, 1);
         },
         1100, {{23, 1}}, [] { EXPECT_EQ(get(keys::reliveItemNumber), 2); }},
        {"level 1, below the thresholds with nothing left", 1, 6,
         [] {
             set(keys::helper, true);
             set(keys::quiteStart, true);
         },
         98, {},
         [] {
             // The flags were set but no items are left and 98 is under the first threshold, so
             // scoring takes both flags back.
             EXPECT_FALSE(get(keys::helper));
             EXPECT_FALSE(get(keys::quiteStart));
         }},
        {"level 1, items handed over are kept", 1, 6,
         [] {
             set(keys::helper, true);
             set(keys::helpItemNumber, 1);
             set(keys::quiteStart, true);
             set(keys::quiteItemNumber, 2);
         },
         60, {},
         [] {
             // Here 1 helper and 2 quites remain, so the flags hold even though 60 is under every
             // threshold.
             EXPECT_TRUE(get(keys::helper));
             EXPECT_TRUE(get(keys::quiteStart));
         }},
        {"level 1, two thresholds, the quiet one not yet", 1, 6, [] { set(keys::quiteStart, true); }, 598,
         {{21, 2}, {21, 2}}, [] { EXPECT_FALSE(get(keys::quiteStart)); }},
        {"level 2, the first quite", 2, 3, [] { set(keys::quiteItemNumber, 1); }, 99, {{22, 3}},
         [] {
             // A gift adds to what is owned: 1 + 3 = 4.
             EXPECT_TRUE(get(keys::quiteStart));
             EXPECT_EQ(get(keys::quiteItemNumber), 4);
         }},
        {"level 2, three thresholds", 2, 3, [] {}, 700, {{22, 3}, {21, 2}, {22, 3}},
         [] {
             // 700 passes 99, 299 and 599. The first and third gifts bring 3 quites each, the
             // second brings the 2 helpers.
             EXPECT_EQ(get(keys::quiteItemNumber), 6);
             EXPECT_EQ(get(keys::helpItemNumber), 2);
             EXPECT_TRUE(get(keys::lv2AddQuite1));
             EXPECT_TRUE(get(keys::lv2AddHelper));
             EXPECT_TRUE(get(keys::lv2AddQuite2));
         }},
        {"level 2, once-flags taken", 2, 3,
         [] {
             set(keys::lv2AddQuite1, true);
             set(keys::lv2AddHelper, true);
             set(keys::lv2AddQuite2, true);
         },
         1200, {{23, 1}}, [] { EXPECT_EQ(get(keys::reliveItemNumber), 1); }},
        {"level 3, the first relive and the galaxy", 3, 6, [] {}, 99, {{23, 1}},
         [] {
             // The galaxy comes along without a box of its own; the case after this one shows it
             // granted even when the relive's once-flag is taken.
             EXPECT_TRUE(get(keys::galaxy));
             EXPECT_TRUE(get(keys::relive));
             EXPECT_EQ(get(keys::reliveItemNumber), 1);
         }},
        {"level 3, the galaxy at every score", 3, 6, [] { set(keys::lv3AddRelive1, true); }, 150, {},
         [] { EXPECT_TRUE(get(keys::galaxy)); }},
        {"level 3, four relives", 3, 6, [] {}, 1000, {{23, 1}, {23, 1}, {23, 1}, {23, 1}},
         [] { EXPECT_EQ(get(keys::reliveItemNumber), 4); }},
        {"level 4, the smoke", 4, 6, [] {}, 99, {{20, 1}}, [] { EXPECT_TRUE(get(keys::smoke)); }},
        {"level 4, three thresholds", 4, 6, [] {}, 700, {{20, 1}, {21, 2}, {21, 2}},
         [] {
             EXPECT_EQ(get(keys::helpItemNumber), 4);
             EXPECT_TRUE(get(keys::lv4AddHelper1));
             EXPECT_TRUE(get(keys::lv4AddHelper2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage::Settings::shared().clear();
        // Runs after the clearing, which would wipe its values, and before the entry, which may
        // read them.
        c.before();
        MainGame* game = openOlder(c.level, c.chapter);
        set(keys::levelMP(c.level), c.value);
        // The whole value counts as collected in this run, so score() has coins to work with and
        // does not end without a bar.
        game->coinTotal = c.value;
        game->score();
        EXPECT_EQ(gifts(game), c.gifts);
        c.after();
    }
}

// Each threshold already counts one below its label (99, 299, 599, 999): on a fresh store every
// threshold passed opens one gift and colours its marker, in every level.
TEST_F(VictoryTest, RewardThresholdsCountFromOneBelowTheirLabels) {
    addScoreBarFrames();
    struct Case {
        int value;
        std::size_t gifts;
    };
    // The values come in pairs on either side of a threshold: 98 opens nothing and 99 opens one
    // gift, up to 998 with three and 999 with four.
    const Case cases[] = {{98, 0}, {99, 1}, {298, 1}, {299, 2}, {598, 2}, {599, 3}, {998, 3}, {999, 4}};
    const std::pair<int, int> chapters[] = {{1, 6}, {2, 3}, {3, 6}, {4, 6}};
    for (const auto& [level, chapter] : chapters)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", value " << c.value);
            stage::Settings::shared().clear();
            MainGame* game = openOlder(level, chapter);
            set(keys::levelMP(level), c.value);
            game->coinTotal = c.value;
            game->score();
            EXPECT_EQ(game->gifts.size(), c.gifts);
            ASSERT_NE(game->scoreBar, nullptr);
            std::size_t coloured = 0;
            // Grey names end in "0.png", so a marker whose name lacks that part is coloured.
            // Labels are left out, as they have no such picture.
            for (const auto& child : game->scoreBar->getChildren())
                if (auto* marker = dynamic_cast<stage::Sprite*>(child.get());
                    marker && !dynamic_cast<stage::LabelAtlas*>(child.get()))
                    coloured += textureOf(marker).find("0.png") == std::string::npos ? 1 : 0;
            EXPECT_EQ(coloured, c.gifts);
        }
}

TEST_F(VictoryTest, NextLeadsToTheNextChapterOfTheLevelUpToTheNewest) {
    struct Case {
        const char* name;
        int level, chapter, current, reached;
        int next; // 0: no move
    };
    // The step starts from the stored current chapter, not from the one opened: with 10 stored the
    // button refuses although chapter 6 is running. In level 2, chapter 3 moves on when 15 is
    // reached but not at 13, so its numbers are not compared with the reached chapter directly.
    const Case cases[] = {
        {"level 1", 1, 6, 6, 9, 7},
        {"level 2, in its own numbers", 2, 3, 3, 15, 4},
        {"level 2, the newest chapter", 2, 3, 3, 13, 0},
        {"the newest chapter", 1, 6, 6, 6, 0},
        {"never past chapter 10", 1, 6, 10, 20, 0},
        {"never from a hidden chapter", 1, 6, -1, 9, 0},
        {"but from the lonely canyon into the devil's cave", 3, 2, -28, 31, -27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage::Settings::shared().clear();
        // Opening stores 40 as the newest chapter, so the case's own value has to be written
        // afterwards or it would be lost.
        MainGame* game = openOlder(c.level, c.chapter);
        set(keys::CurrentChapter, c.current);
        set(keys::Chapter, c.reached);
        stage::Scene* before = director()->getRunningScene();
        stage::LogCapture log;
        // The button is pressed directly, without a victory before it, so the result depends on
        // the stored chapters alone.
        game->hud.nextBtn->activate();
        EXPECT_EQ(log.count("enter next button call back."), 1);
        MainGame* next = replacedChapter(before);
        // A refused step leaves the current chapter unchanged and the same scene running, which
        // the helper reports as null.
        if (c.next == 0) {
            EXPECT_EQ(log.count("next button is error."), 1);
            EXPECT_EQ(get(keys::CurrentChapter), c.current);
            EXPECT_EQ(next, nullptr);
            continue;
        }
        EXPECT_EQ(log.count("this is normal chapter and the next level is " + std::to_string(c.next)), 1);
        EXPECT_EQ(get(keys::CurrentChapter), c.next);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->level, c.level);
        EXPECT_EQ(next->chapter, c.next);
    }
}

TEST_F(VictoryTest, AwardOpensTheLevelsAwardChapter) {
    // The award chapter depends on the level: -1 for level 1 and -16 for level 2.
    for (const auto& [level, chapter, award] : {std::tuple{1, 6, -1}, std::tuple{2, 3, -16}}) {
        SCOPED_TRACE(level);
        stage::Settings::shared().clear();
        set(keys::gameOverNum, 2);
        MainGame* game = openOlder(level, chapter);
        stage::Scene* before = director()->getRunningScene();
        game->hud.awardBtn->activate();
        // The target and the two values are stored at once, before the scene changes, so the entry
        // of the award chapter finds them ready.
        EXPECT_EQ(get(keys::CurrentChapter), award);
        EXPECT_TRUE(get(keys::newLevel));
        EXPECT_EQ(get(keys::gameOverNum), 0);
        MainGame* next = replacedChapter(before);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->chapter, award);
    }
}

TEST_F(VictoryTest, NewLevelJumpOpensTheStoryChapterOfTheLoadingScreen) {
    for (const auto& [level, chapter, type, story] : {std::tuple{1, 6, 1, -2}, std::tuple{2, 3, 9, -14}}) {
        SCOPED_TRACE(type);
        stage::Settings::shared().clear();
        set(keys::gameOverNum, 2);
        MainGame* game = openOlder(level, chapter);
        // Overrides the type set by the entry. Type 1 leads to chapter -2 and type 9 to chapter
        // -14.
        game->chapterType = type;
        stage::Scene* before = director()->getRunningScene();
        stage::LogCapture log;
        game->hud.loading(); // ends in the jump
        // The loading screen has to run to its end before the jump is made; the scene change
        // itself is waited for further down.
        wait(8.6f);
        EXPECT_EQ(log.count("enter the new level."), 1);
        EXPECT_EQ(get(keys::CurrentChapter), story);
        EXPECT_TRUE(get(keys::newLevel));
        EXPECT_EQ(get(keys::gameOverNum), 0);
        MainGame* next = replacedChapter(before);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->level, level);
        EXPECT_EQ(next->chapter, story);
    }
}

} // namespace
