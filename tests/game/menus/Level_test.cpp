/*
 * Drives the level selection screen through the menu fixture and checks which progress it writes,
 * which buttons it enables, where it puts the stars and which scene it fades to. Tests that need
 * progress write it to the settings before open(), since the screen is built from what is stored.
 * Finished chapters are numbered across levels: chapter c of level n is keys::finish(10 * (n - 1)
 * + c), so 23 is chapter 3 of level 3 and 40 the tenth of level 4.
 */
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/menus/Level.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/scene/Sprite.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using stage::ScreenAnchors;
using stage::Vec2;

class LevelTest : public menutest::MenuFixture {
  protected:
    static Level* open() { return run<Level>(Level::createScene()); }

    // The stars on a level button: their positions, in the button's own coordinates.
    static std::vector<Vec2> stars(Level* level, int n, const std::string& frame) {
        std::vector<Vec2> out;
        for (const auto& child : level->getLevelBtn(n)->getChildren()) {
            // A button has other children too, so a star must be a sprite, show the wanted frame
            // and have z order 1. The result keeps the order of the children, which the position
            // checks depend on.
            auto* star = dynamic_cast<stage::Sprite*>(child.get());
            if (star && star->isFrameDisplayed(stage::SpriteFrameCache::getInstance().findSpriteFrame(frame)) &&
                star->getLocalZOrder() == 1)
                out.push_back(star->getPosition());
        }
        return out;
    }
    // Entry n - 1 tells whether level n can be chosen.
    static std::vector<bool> enabled(Level* level) {
        std::vector<bool> out;
        for (int n = 1; n <= 4; ++n)
            out.push_back(level->getLevelBtn(n)->isEnabled());
        return out;
    }
};

TEST_F(LevelTest, FirstVisitOfAFreshGameWritesTheStartingProgressAndOpensLevelOneOnly) {
    Level* level = open();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(get(keys::FirstPlay));
    for (const IntKey& key : {keys::CurrentChapter, keys::CurrentLevels, keys::Levels, keys::Chapter})
        EXPECT_EQ(get(key), 1) << key.name;
    // Presence is checked instead of the value, because an unwritten number also reads as 0 and
    // get() could not tell the two apart.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(stage::Settings::shared().hasKey(keys::levelMP(n).name)) << n;
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_TRUE(get(keys::EnteredBlackHole));
    EXPECT_TRUE(stage::Settings::shared().hasKey("gameOverNum"));
    EXPECT_TRUE(stage::Settings::shared().hasKey("renweChapter"));
    EXPECT_EQ(enabled(level), (std::vector<bool>{true, false, false, false}));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(stars(level, n, "passstar02.png").empty() && stars(level, n, "passstar04.png").empty());
}

TEST_F(LevelTest, FirstVisitNeverTakesBackAnUnlockedLevelOrChapter) {
    // progress written by a chapter while "FirstPlay" was still unset must survive the defaults
    set(keys::Levels, 3);
    set(keys::Chapter, 24);
    set(keys::levelMP(1), 500);
    set(keys::CurrentChapter, 7);
    Level* level = open();
    // The unlock progress survives with 3 and 24, while the values that belong to a new game are
    // reset: CurrentChapter goes from 7 to 1 and levelMP(1) from 500 to 0.
    EXPECT_EQ(get(keys::Levels), 3);
    EXPECT_EQ(get(keys::Chapter), 24);
    EXPECT_EQ(get(keys::CurrentChapter), 1);
    EXPECT_EQ(get(keys::levelMP(1)), 0);
    EXPECT_EQ(enabled(level), (std::vector<bool>{true, true, true, false}));
}

TEST_F(LevelTest, ReturningPlayerKeepsEveryStoredValue) {
    set(keys::FirstPlay, true);
    set(keys::Levels, 2);
    set(keys::Chapter, 14);
    set(keys::CurrentChapter, -3);
    set(keys::levelMP(2), 300);
    set(keys::EnteredBlackHole, false);
    open();
    EXPECT_EQ(get(keys::Levels), 2);
    EXPECT_EQ(get(keys::Chapter), 14);
    EXPECT_EQ(get(keys::CurrentChapter), -3);
    EXPECT_EQ(get(keys::levelMP(2)), 300);
    EXPECT_FALSE(get(keys::EnteredBlackHole));
    // A first visit writes this key, so its absence shows that the defaults were not written for a
    // player whose FirstPlay is already set.
    EXPECT_FALSE(stage::Settings::shared().hasKey("newLevel"));
}

TEST_F(LevelTest, StoredLevelsUnlockTheButtonsFromTheBottom) {
    struct Case {
        int levels;
        std::vector<bool> enabled;
    };
    // The cases go past both ends: 0 keeps even level 1 closed, and 9, more than there are
    // buttons, opens all four.
    for (const Case& c : {Case{0, {false, false, false, false}}, Case{1, {true, false, false, false}},
                          Case{2, {true, true, false, false}}, Case{3, {true, true, true, false}},
                          Case{4, {true, true, true, true}}, Case{9, {true, true, true, true}}}) {
        // Each case starts from an empty store and a new screen, so nothing unlocked by the
        // previous case remains.
        stage::Settings::shared().clear();
        set(keys::FirstPlay, true);
        set(keys::Levels, c.levels);
        set(keys::finish(1), true);
        Level* level = open();
        EXPECT_EQ(enabled(level), c.enabled) << "Levels " << c.levels;
        // with no level open there are no stars, even for a finished chapter
        EXPECT_EQ(stars(level, 1, "passstar02.png").size(), c.levels >= 1 ? 1u : 0u) << "Levels " << c.levels;
    }
}

TEST_F(LevelTest, ButtonsStandAboveTheBackButtonLevelOneAtTheBottom) {
    set(keys::FirstPlay, true);
    Level* level = open();
    const Vec2 bottom = ScreenAnchors::bottom();
    EXPECT_EQ(level->getBackBtn()->getPosition(), Vec2(bottom.x, bottom.y + 48));
    // h = 240, b = 96: h / 3 + k h / 1.1 + b + 5 + 15 k
    const float h = 240, b = 96;
    // For n = 1, k is 0 and the height is 80 + 96 + 5 = 181. Each further button adds 240 / 1.1 +
    // 15, about 233.2, which puts level 2 at about 414.2.
    for (int n = 1; n <= 4; ++n) {
        const float k = static_cast<float>(n - 1);
        const Vec2 at = level->getLevelBtn(n)->getPosition();
        EXPECT_FLOAT_EQ(at.x, ScreenAnchors::center().x) << n;
        EXPECT_NEAR(at.y, h / 3 + k * h / 1.1f + b + 5 + 15 * k, 0.01) << n;
    }
}

TEST_F(LevelTest, EachFinishedChapterPutsItsStarOnItsLevelsButton) {
    set(keys::FirstPlay, true);
    set(keys::Levels, 4);
    for (int g = 11; g <= 19; ++g) // level 2: chapters 1 to 9, not the tenth
        set(keys::finish(g), true);
    set(keys::finish(10), true);  // level 1: only the tenth
    set(keys::finish(23), true);  // level 3: chapter 3
    set(keys::finish(40), true);  // level 4: the tenth
    Level* level = open();

    EXPECT_TRUE(stars(level, 1, "passstar02.png").empty());
    EXPECT_EQ(stars(level, 1, "passstar04.png"), (std::vector<Vec2>{{412, 52}}));
    // The star of chapter c stands at x = 114 + (c - 1) * 31.2, so chapter 1 is at 114 and chapter
    // 9 at 363.6. The comparison goes by index, so the stars must also have been added in chapter
    // order.
    std::vector<Vec2> nine;
    for (int c = 1; c <= 9; ++c)
        nine.emplace_back(114 + static_cast<float>(c - 1) * (24 + 7.2f), 52);
    const std::vector<Vec2> level2 = stars(level, 2, "passstar02.png");
    ASSERT_EQ(level2.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(level2[i].x, nine[i].x, 0.01) << i;
        EXPECT_FLOAT_EQ(level2[i].y, 52) << i;
    }
    EXPECT_TRUE(stars(level, 2, "passstar04.png").empty());
    // The place depends on the chapter and not on how many stars there are: chapter 3 alone stands
    // at 114 + 62.4 = 176.4, with the first two places left empty.
    const std::vector<Vec2> level3 = stars(level, 3, "passstar02.png");
    ASSERT_EQ(level3.size(), 1u);
    EXPECT_NEAR(level3[0].x, 114 + 2 * 31.2f, 0.01);
    EXPECT_EQ(stars(level, 4, "passstar04.png").size(), 1u);
}

TEST_F(LevelTest, LevelButtonsStoreTheLevelAndFadeToItsChapterSelection) {
    for (int n = 1; n <= 4; ++n) {
        stage::Settings::shared().clear();
        set(keys::FirstPlay, true);
        set(keys::Levels, 4);
        Level* level = open();
        // The action is started directly, without a touch, so this test does not depend on where
        // the button stands. Taps by position are left to the next test.
        level->getLevelBtn(n)->activate();
        EXPECT_EQ(get(keys::CurrentLevels), n);
        EXPECT_EQ(fadingToName(), chaptersSceneName) << n;
    }
}

TEST_F(LevelTest, TapsOpenOnlyUnlockedLevelsAndBackLeadsToTheTitle) {
    set(keys::FirstPlay, true);
    set(keys::Levels, 1);
    Level* level = open();
    tap(level->getLevelBtn(2)->getPosition());
    EXPECT_EQ(fadingTo(), nullptr);
    // 0 is what an unwritten key reads, so the tap on the locked level stored no choice. This has
    // to be checked before the back button is tapped, as must the lack of a scene change.
    EXPECT_EQ(get(keys::CurrentLevels), 0);
    tap(level->getBackBtn()->getPosition());
    EXPECT_EQ(fadingToName(), titleSceneName);
}

TEST_F(LevelTest, BackKeyLeadsToTheTitle) {
    set(keys::FirstPlay, true);
    open();
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    EXPECT_EQ(fadingToName(), titleSceneName);
}

TEST_F(LevelTest, MissingFramesLeaveAWorkingScreen) {
    // The frames go before open(), so the buttons and the star of chapter 3 have to be built
    // without their pictures. The screen must still exist and its level 2 button must still lead
    // on.
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    set(keys::FirstPlay, true);
    set(keys::Levels, 2);
    set(keys::finish(3), true);
    Level* level = open();
    ASSERT_NE(level, nullptr);
    level->getLevelBtn(2)->activate();
    EXPECT_EQ(fadingToName(), chaptersSceneName);
}

} // namespace
