/*
 * Checks the chapter selection screen of a level: which buttons open, where the marker and the
 * unfinished signs stand, how the grid mirrors, and how the hidden chapter, the character and the
 * ways out behave. open() stores the level and the newest chapter before it builds the screen, and
 * other flags a test needs must be in the store by then. The newest chapter counts across levels,
 * so chapter c of level n is 10 * (n - 1) + c. CurrentChapter instead holds the number within the
 * level, or a negative one for a hidden or special chapter.
 */
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/menus/LevelsGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/LogCapture.h"
#include "tests/game/menus/MenuFixture.h"

#include <algorithm>
#include <map>
#include <utility>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using stage::ScreenAnchors;
using stage::Vec2;

class LevelsGameTest : public menutest::MenuFixture {
  protected:
    LevelsGame* open(int level, int newest) {
        set(keys::CurrentLevels, level);
        set(keys::Chapter, newest);
        return run<LevelsGame>(LevelsGame::createScene());
    }
    static std::set<int> enabledButtons(LevelsGame* screen) {
        std::set<int> out;
        // Buttons can be null: a level outside 1 to 4 has none, and level 3 before its interlude
        // has only the first.
        for (int n = 1; n <= 10; ++n)
            if (screen->getChapterBtn(n) && screen->getChapterBtn(n)->isEnabled())
                out.insert(n);
        return out;
    }
    // The buttons the unfinished signs stand over (64 above their centres).
    static std::set<int> signedButtons(LevelsGame* screen) {
        std::set<int> out;
        // A sign counts only when it is fully opaque and exactly 64 above a button. The buttons
        // are used without a null check, so all ten must exist whenever there are signs.
        for (stage::Sprite* sign : screen->getUnclosedSigns())
            for (int n = 1; n <= 10; ++n)
                if (sign->getPosition() == screen->getChapterBtn(n)->getPosition() + Vec2(0, 64) &&
                    sign->getOpacity() == 255)
                    out.insert(n);
        return out;
    }
    // The button the marker stands over; 0 while it is invisible.
    static int markedButton(LevelsGame* screen) {
        stage::Sprite* marker = screen->getNewSprite();
        if (marker->getOpacity() == 0)
            return 0;
        for (int n = 1; n <= 10; ++n)
            if (screen->getChapterBtn(n) && marker->getPosition() == screen->getChapterBtn(n)->getPosition() + Vec2(0, 64))
                return n;
        // A visible marker over no button gives -1, so a misplaced marker cannot pass for an
        // invisible one, which gives 0.
        return -1;
    }
};

TEST_F(LevelsGameTest, UnlockedButtonsMarkerAndSignsFollowTheNewestChapter) {
    struct Case {
        int level, newest;
        std::vector<int> finished;
        std::set<int> enabled;
        int marked;
        std::set<int> signs;
    };
    // Newest 13 in level 2 is button 13 - 10 = 3, so 1 to 3 open and the marker stands over 3.
    // Newest 41 lies beyond that level's last chapter, 20, so all ten open and none is marked.
    // Signs go to open chapters that are neither finished nor the newest: with newest 40 in level
    // 4 and 31 and 35 finished, buttons 1, 5 and 10 have none.
    const Case cases[] = {
        {1, 0, {}, {}, 0, {}},                                                     // nothing open yet
        {1, 1, {}, {1}, 1, {}},                                                    // the very first chapter
        {1, 5, {2}, {1, 2, 3, 4, 5}, 5, {1, 3, 4}},                                // newest 5, only 2 finished
        {2, 10, {}, {}, 0, {}},                                                    // level 2 below its first chapter
        {2, 13, {11, 12}, {1, 2, 3}, 3, {}},                                       // all before the newest finished
        {2, 41, {11, 20}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, {2, 3, 4, 5, 6, 7, 8, 9}}, // beyond the level
        {4, 40, {31, 35}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, {2, 3, 4, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        stage::Settings::shared().clear();
        for (int g : c.finished)
            set(keys::finish(g), true);
        LevelsGame* screen = open(c.level, c.newest);
        ASSERT_NE(screen, nullptr);
        const std::string label = "level " + std::to_string(c.level) + " newest " + std::to_string(c.newest);
        EXPECT_EQ(enabledButtons(screen), c.enabled) << label;
        EXPECT_EQ(markedButton(screen), c.marked) << label;
        EXPECT_EQ(signedButtons(screen), c.signs) << label;
        // The set above hides two signs over the same button and leaves out misplaced or faded
        // ones, so the plain number of signs must match as well.
        EXPECT_EQ(screen->getUnclosedSigns().size(), c.signs.size()) << label;
    }
}

TEST_F(LevelsGameTest, GridMirrorsForTheRightToLeftLanguage) {
    // Entry n - 1 is the offset of button n from the screen centre in a left-to-right language.
    // Mirroring changes the sign of x and leaves y alone.
    const Vec2 offsets[11] = {{-228, 340}, {-77, 340}, {77, 340}, {228, 340}, {-228, 136}, {-77, 136},
                              {77, 136},   {228, 136}, {-77, -56}, {75, -50}, {225, -50}};
    std::map<int, std::pair<float, float>> spans; // each number's left and right, from its button's centre
    // Language 2 must come first: its pass fills spans, and the right-to-left pass for 10 compares
    // against them.
    for (int language : {2, 10}) {
        stage::Settings::shared().clear();
        set(keys::currentLanguage, language);
        set(keys::highTower, true);
        LevelsGame* screen = open(1, 11);
        const float side = language == 10 ? -1 : 1;
        const Vec2 center = ScreenAnchors::center();
        for (int n = 1; n <= 10; ++n) {
            stage::MenuItemImage* button = screen->getChapterBtn(n);
            EXPECT_EQ(button->getTag(), n);
            EXPECT_EQ(button->getPosition(), center + Vec2(side * offsets[n - 1].x, offsets[n - 1].y)) << n;
            EXPECT_FLOAT_EQ(button->getScaleX(), side) << n;
            EXPECT_FLOAT_EQ(button->getScaleY(), 1) << n;
            // the digits read as written, where the mirrored art puts them
            for (const auto& mark : button->getChildren()) {
                if (!dynamic_cast<stage::LabelAtlas*>(mark.get()))
                    continue;
                // The a of the transform is its horizontal scale. The mirrored button has scale
                // -1, so the label inside must be flipped back for the product to be positive and
                // the digits readable.
                EXPECT_GT(mark->getNodeToWorldTransform().a, 0) << n << ": drawn mirror-written";
                const stage::Size size = mark->getContentSize();
                const float a = mark->convertToWorldSpace(Vec2(0, 0)).x - button->getPositionX();
                const float b = mark->convertToWorldSpace(Vec2(size.width, 0)).x - button->getPositionX();
                // Sorting the two ends gives a left and a right edge whichever way the label is
                // turned.
                const std::pair<float, float> span{std::min(a, b), std::max(a, b)};
                if (language == 2) {
                    spans[n] = span;
                } else {
                    // Mirroring turns a span from l to r into one from -r to -l: digits 10 to 30
                    // right of the centre would belong 30 to 10 left of it.
                    EXPECT_FLOAT_EQ(span.first, -spans[n].second) << n;
                    EXPECT_FLOAT_EQ(span.second, -spans[n].first) << n;
                }
            }
        }
        EXPECT_EQ(screen->getHideBtn()->getTag(), 11);
        EXPECT_EQ(screen->getHideBtn()->getPosition(), center + Vec2(side * 225, -50));
        // The hidden chapter's button moves to the other side like the grid but, unlike the grid
        // buttons, is not flipped itself.
        EXPECT_FLOAT_EQ(screen->getHideBtn()->getScaleX(), 1);
        EXPECT_EQ(screen->getBackBtn()->getPosition(), ScreenAnchors::bottom() + Vec2(0, 48));
        // a tap where a mirrored button shows opens that button's chapter
        set(keys::CurrentChapter, 0);
        // This is the place of button 4. In the mirrored grid it lies at x -228, where button 1
        // stands in the other languages, so a stored 4 proves that touches follow the mirrored
        // layout.
        tap(center + Vec2(side * 228, 340));
        EXPECT_EQ(fadingToName(), chapterSceneName);
        EXPECT_EQ(get(keys::CurrentChapter), 4) << language;
    }
}

TEST_F(LevelsGameTest, ButtonsCarryTheirNumberAndTheTenthItsMark) {
    LevelsGame* screen = open(2, 15);
    for (int n = 1; n <= 9; ++n) {
        stage::LabelAtlas* number = nullptr;
        for (const auto& child : screen->getChapterBtn(n)->getChildren())
            if (auto* label = dynamic_cast<stage::LabelAtlas*>(child.get()))
                number = label;
        ASSERT_NE(number, nullptr) << n;
        EXPECT_EQ(number->getString(), std::to_string(n));
        EXPECT_EQ(number->getCharMapFile(), "levelsGame/levelnumber.png");
        // The number sits at 130 / 2.6 = 50 and 150 / 2 - 17 = 58 in the button's own coordinates.
        EXPECT_EQ(number->getPosition(), Vec2(130 / 2.6f, 150 / 2.0f - 17));
    }
    bool ten = false;
    // Any one sprite of the right width and place is enough, so other sprites on the button do not
    // disturb the check.
    for (const auto& child : screen->getChapterBtn(10)->getChildren())
        if (auto* mark = dynamic_cast<stage::Sprite*>(child.get()))
            ten = ten || (mark->getContentSize().width == 80 && mark->getPosition() == Vec2(70, 80));
    EXPECT_TRUE(ten);
}

TEST_F(LevelsGameTest, TheClosingChapterOfLevelsOneAndTwoOpensOnce) {
    for (int level : {1, 2}) {
        stage::Settings::shared().clear();
        // One past the level's tenth chapter, 11 for level 1 and 21 for level 2, so the tenth
        // button is unlocked and no longer the newest.
        const int newest = 10 * level + 1;
        LevelsGame* screen = open(level, newest);
        ASSERT_TRUE(screen->getChapterBtn(10)->isEnabled()) << level;
        screen->getChapterBtn(10)->activate();
        EXPECT_EQ(get(keys::CurrentChapter), 10);
        EXPECT_TRUE(get(level == 1 ? keys::Level1PerformanceStarted : keys::Level2PerformanceStarted));
        EXPECT_EQ(fadingToName(), chapterSceneName);

        // The store is deliberately not cleared between the two openings: the flag written by the
        // first start has to be there when the screen is built again. The ninth button shows that
        // only the tenth closes.
        screen = open(level, newest);
        EXPECT_FALSE(screen->getChapterBtn(10)->isEnabled()) << level;
        EXPECT_TRUE(screen->getChapterBtn(9)->isEnabled()) << level;
    }
    // levels 3 and 4 have no such rule
    set(keys::Level3Hide, true);
    // Level3Hide has to be set by now, because without it level 3 builds a single button and
    // getChapterBtn(10) would be null.
    for (int level : {3, 4})
        EXPECT_TRUE(open(level, 10 * level + 1)->getChapterBtn(10)->isEnabled()) << level;
}

TEST_F(LevelsGameTest, HiddenChapterButtonShowsOnceTheStoryOpensIt) {
    struct Case {
        int level;
        const BoolKey* flag;
        int chapter;
    };
    for (const Case& c : {Case{1, &keys::highTower, -3}, Case{2, &keys::FlyWar, -15}}) {
        stage::Settings::shared().clear();
        set(c.level == 1 ? keys::FlyWar : keys::highTower, true); // the other level's flag does nothing
        LevelsGame* screen = open(c.level, 10 * c.level + 1);
        // In levels 1 and 2 the button exists even before the story opens it, invisible and
        // disabled. In levels 3 and 4, checked at the end, there is none at all.
        ASSERT_NE(screen->getHideBtn(), nullptr);
        EXPECT_FALSE(screen->getHideBtn()->isVisible());
        EXPECT_FALSE(screen->getHideBtn()->isEnabled());

        set(*c.flag, true);
        screen = open(c.level, 10 * c.level + 1);
        EXPECT_TRUE(screen->getHideBtn()->isVisible());
        EXPECT_TRUE(screen->getHideBtn()->isEnabled());
        tap(screen->getHideBtn()->getPosition());
        EXPECT_EQ(fadingToName(), chapterSceneName);
        EXPECT_EQ(get(keys::CurrentChapter), c.chapter);
        // The comparison is the expected value: the hidden chapter of level 2 sets this key, while
        // that of level 1 leaves it unwritten, which reads as false.
        EXPECT_EQ(get(keys::VemoMemory), c.level == 2);
    }
    set(keys::Level3Hide, true);
    for (int level : {3, 4})
        EXPECT_EQ(open(level, 40)->getHideBtn(), nullptr) << level;
}

TEST_F(LevelsGameTest, LevelThreeBeforeTheInterludeOffersOnlyTheSpecialChapter) {
    set(keys::currentLanguage, 10);
    set(keys::CurrentChapter, 4);
    // The capture has to exist before open(), because the message is written while the screen is
    // being built.
    stage::LogCapture log;
    LevelsGame* screen = open(3, 21);
    EXPECT_EQ(log.count("non enter level 3 hide."), 1);
    // stored at once, so leaving with the back button keeps it
    EXPECT_EQ(get(keys::CurrentChapter), -28);
    // The special chapter takes the place and tag of button 1. It keeps the left-to-right position
    // even though language 10 is stored.
    stage::MenuItemImage* only = screen->getChapterBtn(1);
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(only->isEnabled());
    EXPECT_EQ(only->getTag(), 1);
    EXPECT_EQ(only->getPosition(), ScreenAnchors::center() + Vec2(-228, 340)); // not mirrored
    EXPECT_FLOAT_EQ(only->getScaleX(), 1);
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(screen->getChapterBtn(n), nullptr) << n;
    EXPECT_EQ(screen->getHideBtn(), nullptr);
    EXPECT_EQ(markedButton(screen), 1);
    EXPECT_TRUE(screen->getUnclosedSigns().empty());
    ASSERT_NE(screen->getBackBtn(), nullptr);

    // The marker shows only while level 3's first chapter, 21, is the newest. At 24 the single
    // button carries no marker.
    EXPECT_EQ(markedButton(open(3, 24)), 0);

    screen = open(3, 21);
    set(keys::CurrentChapter, 0);
    // Opening the screen already stored -28, so CurrentChapter was put back to 0 after open().
    // Only then does finding -28 again show that the tap stored it.
    tap(screen->getChapterBtn(1)->getPosition());
    EXPECT_EQ(fadingToName(), chapterSceneName);
    EXPECT_EQ(get(keys::CurrentChapter), -28);

    set(keys::Level3Hide, true);
    set(keys::CurrentChapter, 0);
    log.clear();
    screen = open(3, 24);
    EXPECT_EQ(log.count("enter level 3 hide."), 1);
    // The message counted above is also contained in the "non enter" one, so this second count is
    // needed to tell which of the two was written.
    EXPECT_EQ(log.count("non enter"), 0);
    EXPECT_EQ(enabledButtons(screen), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(markedButton(screen), 4);
    // With the interlude behind the player, opening level 3 no longer writes a chapter: the 0 set
    // before open() is still there.
    EXPECT_EQ(get(keys::CurrentChapter), 0);
}

TEST_F(LevelsGameTest, ChapterButtonsStoreTheirChapterShowTheLoadingPictureAndFade) {
    for (int n = 1; n <= 9; ++n) {
        stage::Settings::shared().clear();
        LevelsGame* screen = open(4, 40);
        screen->getChapterBtn(n)->activate();
        EXPECT_EQ(get(keys::CurrentChapter), n);
        stage::Sprite* picture = nullptr;
        // The loading picture has no getter here, so it is found among the children by its z order
        // of 200.
        for (const auto& child : screen->getChildren())
            if (child->getLocalZOrder() == 200)
                picture = dynamic_cast<stage::Sprite*>(child.get());
        ASSERT_NE(picture, nullptr) << n;
        EXPECT_EQ(picture->getPosition(), ScreenAnchors::center());
        EXPECT_EQ(picture->getOpacity(), 255) << n;
        EXPECT_EQ(fadingToName(), chapterSceneName) << n;
        // it fades over 1 s, while the 0.4 s scene change carries it away
        wait(0.3f - menutest::kStep);
        // After 0.3 s of a 1 s fade, 70 percent of the opacity is left, about 178.5. The wait
        // stays below the 0.4 s scene change, so the picture still belongs to a living screen.
        EXPECT_NEAR(picture->getOpacity(), 255 * 0.7, 3) << n;
    }
}

TEST_F(LevelsGameTest, BackButtonAndBackKeyReturnToTheLevelSelectionWithoutTheLoadingPicture) {
    LevelsGame* screen = open(2, 15);
    screen->getBackBtn()->activate();
    // Chapter buttons add the loading picture at z order 200, so no child there means that going
    // back shows none.
    for (const auto& child : screen->getChildren())
        EXPECT_NE(child->getLocalZOrder(), 200);
    EXPECT_EQ(fadingToName(), levelsSceneName);

    open(1, 3);
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    EXPECT_EQ(fadingToName(), levelsSceneName);
}

TEST_F(LevelsGameTest, EachLevelHasItsPictureAndFloatingCharacter) {
    struct Case {
        int level, number, z;
        Vec2 offset;
        float scale;
        float pictureDrop, characterDrop; // how far each has sunk after the first 3 s
    };
    const float x = ScreenAnchors::center().x;
    set(keys::Level3Hide, true);
    // Each row stands for one level. The offset's x counts from the screen centre but its y from
    // the bottom of the coordinates, so level 2's character starts at (x + 136, 153).
    for (const Case& c : {Case{1, 7, 3, {-253, 222}, 1, 20, 20}, Case{2, 14, 1, {136, 153}, 1, 20, 15},
                          Case{3, 15, 1, {-12, 70}, 0.3f, 20, 20}, Case{4, 21, 3, {154, 200}, 1, 10, 10}}) {
        LevelsGame* screen = open(c.level, 40);
        stage::Sprite* picture = screen->getLevelPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), Vec2(ScreenAnchors::bottom().x, 350)) << c.level;
        EXPECT_EQ(picture->getLocalZOrder(), 2);
        Npc* character = screen->getCharacter();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->getNpcNumber(), c.number);
        EXPECT_EQ(character->getnpcTalkLayer(), screen);
        EXPECT_EQ(character->getNpcActBegin(), NpcActNumber::Stand);
        EXPECT_EQ(character->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(character->getContentSize(), character->GetSprite()->getContentSize());
        EXPECT_EQ(character->getPosition(), Vec2(x + c.offset.x, c.offset.y)) << c.level;
        EXPECT_EQ(character->getLocalZOrder(), c.z) << c.level;
        EXPECT_FLOAT_EQ(character->getScale(), c.scale) << c.level;
        // Picture and character float separately, so each has its own drop. In level 2 the picture
        // sinks from 350 to 330 in these 3 s, the character from 153 to 138.
        wait(3.0f);
        EXPECT_NEAR(picture->getPositionY(), 350 - c.pictureDrop, 0.1) << c.level;
        EXPECT_NEAR(character->getPositionY(), c.offset.y - c.characterDrop, 0.1) << c.level;
    }
    EXPECT_EQ(open(1, 40)->getCharacter()->getNpcDialog(), 10);
}

TEST_F(LevelsGameTest, TheScreenNamesItsLevelAtTheTopAndALongNameShrinksToTheColumn) {
    set(keys::Level3Hide, true);
    LevelsGame* valley = open(1, 40);
    stage::Label* name = valley->getLevelName();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "The Valley");
    EXPECT_FLOAT_EQ(name->getSystemFontSize(), 40);
    EXPECT_EQ(name->getPosition(), Vec2(ScreenAnchors::center().x, ScreenAnchors::top().y - 62));
    // Half the label's height below its centre is its lower edge, and 75 is half the button's
    // height of 150, so the two must not overlap.
    EXPECT_GT(name->getPositionY() - name->getContentSize().height / 2, valley->getChapterBtn(1)->getPositionY() + 75)
        << "above the first row";

    LevelsGame* kingdom = open(2, 40);
    ASSERT_NE(kingdom->getLevelName(), nullptr);
    // The limit is 640 - 60 = 580. A name that is too wide at size 40 gets a smaller font until it
    // fits, where the short name above kept the full 40.
    EXPECT_LT(kingdom->getLevelName()->getSystemFontSize(), 40);
    EXPECT_LE(kingdom->getLevelName()->getContentSize().width, 640 - 60);

    stage::LogCapture log;
    // The summary has no entry for level 3's name, so no label is made and one line is logged. The
    // capture starts after the first two screens and therefore counts this one alone. Adding such
    // an entry to the content would change this result.
    EXPECT_EQ(open(3, 40)->getLevelName(), nullptr);
    EXPECT_EQ(log.count("levelsGame/levels/ENsummary.xml: no entry with \"number\" 93, the level's name"), 1);
}

TEST_F(LevelsGameTest, TappingTheCharacterMakesItSpeakInThisLayer) {
    LevelsGame* screen = open(1, 5);
    Npc* starry = screen->getCharacter();
    tap(starry->getPosition() + Vec2(60, 0)); // beside the 90-wide figure
    EXPECT_FALSE(starry->getIsTalking());
    // Measured from the character's position, half of the 90-wide figure is 45, so 60 to the side
    // misses and 40 still hits.
    tap(starry->getPosition() + Vec2(40, -50));
    EXPECT_TRUE(starry->getIsTalking());
    ASSERT_NE(starry->getTalkPopup(), nullptr);
    // The bubble is a child of the screen and not of the character, and the tap that opens it must
    // not start a scene change.
    EXPECT_EQ(starry->getTalkPopup()->getParent(), screen);
    EXPECT_EQ(fadingTo(), nullptr);
}

// The character may talk, but its bubble keeps no tap from the grid: a chapter opens at once.
TEST_F(LevelsGameTest, AChapterButtonAnswersWhileTheCharacterTalks) {
    LevelsGame* screen = open(1, 5);
    Npc* starry = screen->getCharacter();
    tap(starry->getPosition() + Vec2(40, -50));
    ASSERT_TRUE(starry->getIsTalking());
    // Gives the bubble time to appear, so that it is really up when the chapter button is tapped.
    wait(0.5f);
    ASSERT_NE(starry->getTalkPopup(), nullptr);
    tap(screen->getChapterBtn(1)->getPosition());
    EXPECT_EQ(get(keys::CurrentChapter), 1);
    EXPECT_EQ(fadingToName(), chapterSceneName);
}

TEST_F(LevelsGameTest, AStoredLevelOutsideOneToFourLeavesTheBackdropAndAWayBack) {
    // 0 and 5 lie just outside the valid range on either side; 0 is also what the key reads when
    // it was never written.
    for (int level : {0, 5}) {
        stage::LogCapture log;
        LevelsGame* screen = open(level, 12);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(log.count("\"CurrentLevels\" is " + std::to_string(level)), 1);
        EXPECT_EQ(screen->getLevelPicture(), nullptr);
        EXPECT_EQ(screen->getCharacter(), nullptr);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(screen->getChapterBtn(n), nullptr);
        // The back button must be built even when no level content is, or the screen would offer
        // no button to leave by.
        ASSERT_NE(screen->getBackBtn(), nullptr);
        screen->getBackBtn()->activate();
        EXPECT_EQ(fadingToName(), levelsSceneName);
    }
}

TEST_F(LevelsGameTest, MissingContentLeavesAWorkingScreen) {
    // Both steps are needed: frames already in the cache could be used without their files, and
    // with the asset roots left in place they could be loaded again.
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    stage::Assets::shared().clear();
    stage::Assets::shared().setBaseRoot(::testing::TempDir() + "nothing-here");
    set(keys::highTower, true);
    LevelsGame* screen = open(1, 4);
    ASSERT_NE(screen, nullptr);
    // The character is used without a null check, so it must exist even without its pictures.
    // After the tap on it, a chapter button must still store its number and lead on.
    tap(screen->getCharacter()->getPosition());
    screen->getChapterBtn(2)->activate();
    EXPECT_EQ(fadingToName(), chapterSceneName);
    EXPECT_EQ(get(keys::CurrentChapter), 2);
}

} // namespace
