/*
 * Exercises the chapter's HUD: where buttons stand in either reading direction, what the pause
 * panel shows, and how dialogues, falls and the game over change the controls. Most tests open a
 * chapter and call the HUD's callbacks directly in place of a tap, then compare visibility,
 * positions and the jump control. Opening the panel stops the frame update and hides the control;
 * closing it must restore the earlier state, unless the game has ended meanwhile. What a panel or
 * a fall shows depends on the chapter type, which some tests overwrite after opening.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/PopupLayer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/base/RefPtr.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItem.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using stage::ScreenAnchors;
using stage::Vec2;

// Chapters of level 1 by type: 1 is type 0, 2 type 12, 3 type 2; chapter 4 opens with a talk.
class HudTest : public chaptertest::ChapterFixture {
  protected:
    // The frames are added after the base set-up and before a chapter is opened, because the HUD
    // takes its sprites from them while it is being built.
    void SetUp() override {
        ChapterFixture::SetUp();
        addHudFrames();
    }
    // The six power buttons in one list, for checks that treat them alike. Entries may be null, so
    // they should be passed through shown before use.
    static std::vector<stage::MenuItemToggle*> toggles(const MainGame* game) {
        return {game->hud.smokeToggle,  game->hud.meteorToggle, game->hud.fireToggle,
                game->hud.galaxyToggle, game->hud.sunToggle,    game->hud.flowerToggle};
    }
    // Null counts as hidden, so a button that a chapter type does not create passes the same check
    // as one that was hidden.
    static bool shown(const stage::Node* node) { return node && node->isVisible(); }
};

// Opens the same chapter in language 2 and in language 10 and compares the two layouts. The side
// columns and signs swap sides at the same height, the home and next buttons change places, and
// the again button stays where it is.
TEST_F(HudTest, RightToLeftLanguageMirrorsTheColumnsAndKeepsTheHeights) {
    struct Placed {
        Vec2 helper, question, quite, relive, gold, goldPlate, quiteSign, gravitySign, home, next, again, ret, pause;
    };
    // Returns copies of the positions, so nothing of the first game is needed once the second one
    // has been opened.
    auto placed = [this](int language) {
        stage::Settings::shared().clear();
        set(keys::currentLanguage, language);
        MainGame* game = open(1, 1);
        return Placed{game->hud.helperBtn->getPosition(), game->hud.questionBtn->getPosition(),
                      game->hud.quiteBtn->getPosition(),  game->hud.reliveBtn->getPosition(),
                      game->hud.goldIcon->getPosition(),  game->hud.goldLabelBg->getPosition(),
                      game->hud.quiteSign->getPosition(), game->hud.gravitySign->getPosition(),
                      game->hud.homeBtn->getPosition(),   game->hud.nextBtn->getPosition(),
                      game->hud.againBtn->getPosition(),  game->hud.returnBtn->getPosition(),
                      game->hud.pauseBtn->getPosition()};
    };
    const Placed ltr = placed(2);
    const Placed rtl = placed(10);
    const Vec2 bottom = ScreenAnchors::bottom();
    const float left = ScreenAnchors::leftBottom().x;
    const float right = ScreenAnchors::rightBottom().x;

    EXPECT_EQ(ltr.helper, Vec2(left + 60, bottom.y + 358));
    EXPECT_EQ(ltr.pause, ScreenAnchors::rightTop() - Vec2(40, 30));
    // The offset comes to 202 to the right and 63 down from the corner; the mirrored sign must
    // stand 202 to the left of the right corner at the same height.
    EXPECT_EQ(ltr.quiteSign, ScreenAnchors::leftTop() + Vec2(2 * 96 + 10, -48 - 15));
    EXPECT_EQ(ltr.gravitySign, ScreenAnchors::leftTop() + Vec2(15 + 10, -22 - 10));

    const std::pair<Vec2, Vec2> column[] = {{ltr.helper, rtl.helper}, {ltr.question, rtl.question},
                                            {ltr.quite, rtl.quite},   {ltr.relive, rtl.relive},
                                            {ltr.gold, rtl.gold},     {ltr.goldPlate, rtl.goldPlate}};
    // The six items share one x in the mirrored layout, 60 in from the right edge, and each keeps
    // the height it had on the left.
    for (const auto& [before, after] : column)
        EXPECT_EQ(after, Vec2(right - 60, before.y));
    EXPECT_EQ(rtl.quiteSign, Vec2(ScreenAnchors::rightTop().x - (2 * 96 + 10), ltr.quiteSign.y));
    EXPECT_EQ(rtl.gravitySign, Vec2(ScreenAnchors::rightTop().x - (15 + 10), ltr.gravitySign.y));
    EXPECT_EQ(rtl.home, Vec2(bottom.x + 200, bottom.y + 100));
    EXPECT_EQ(rtl.next, Vec2(bottom.x - 200, bottom.y + 100));
    EXPECT_EQ(rtl.again, ltr.again);
    EXPECT_EQ(rtl.ret, Vec2(bottom.x - 240, ltr.ret.y));
    EXPECT_EQ(rtl.pause, ScreenAnchors::leftTop() + Vec2(40, -30));
}

// Chapter 3 is the type 2 chapter among the four, and the bar exists there alone. It hangs on the
// relive button, so its position (32, 79) is relative to that button and it moves and hides with
// it.
TEST_F(HudTest, ReliveBarOnlyInTypeTwo) {
    struct Case {
        int chapter;
        bool bar;
    };
    for (const Case c : {Case{3, true}, Case{1, false}, Case{2, false}, Case{5, false}}) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        MainGame* game = open(1, c.chapter);
        ASSERT_EQ(game->hud.reliveBar != nullptr, c.bar);
        // The other chapters have a null bar, so the checks below must not be reached for them.
        if (!c.bar)
            continue;
        EXPECT_EQ(game->hud.reliveBar->getParent(), game->hud.reliveBtn);
        EXPECT_EQ(game->hud.reliveBar->getPosition(), Vec2(48 - 16, 79));
        EXPECT_FLOAT_EQ(game->hud.reliveBar->getPercentage(), 0);
    }
}

// With no power owned the panel shows a text in place of the ring of powers, and no placeholders
// either: those appear once at least one power is owned.
TEST_F(HudTest, PausePanelWithoutAPowerShowsItsTextAndNoToggles) {
    MainGame* game = open(1, 1);
    step();
    game->hud.menuPausedCallback(nullptr);
    EXPECT_TRUE(game->isPaused);
    EXPECT_FALSE(shown(game->hud.pauseBtn));
    EXPECT_TRUE(shown(game->hud.pauseBG02Sprite));
    EXPECT_TRUE(shown(game->hud.pauseBG03Sprite));
    ASSERT_NE(game->hud.noEffectLabel, nullptr);
    EXPECT_EQ(game->hud.noEffectLabel->getString(), "No power yet");
    EXPECT_TRUE(shown(game->hud.noEffectLabel));
    for (auto* toggle : toggles(game))
        EXPECT_FALSE(shown(toggle));
    EXPECT_TRUE(game->hud.effectNoneSprites.empty());
    // no power chosen: no description
    EXPECT_FALSE(shown(game->hud.effectPanel));
    EXPECT_EQ(game->hud.effectTextLabel, nullptr);

    // the frame update stands still while the panel is open
    const float landTime = game->landTime;
    // Three frames that must change nothing. landTime is the witness, since the frame update would
    // move it on.
    step(3);
    EXPECT_FLOAT_EQ(game->landTime, landTime);

    game->hud.menuReturnCallback(nullptr);
    EXPECT_FALSE(game->isPaused);
    EXPECT_TRUE(shown(game->hud.pauseBtn));
    // The casts give the list a single element type, which a braced list in a range loop needs
    // when the members have different classes.
    for (const stage::Node* node : {static_cast<const stage::Node*>(game->hud.pauseBG02Sprite),
                                    static_cast<const stage::Node*>(game->hud.pauseBG03Sprite),
                                    static_cast<const stage::Node*>(game->hud.noEffectLabel),
                                    static_cast<const stage::Node*>(game->hud.homeBtn),
                                    static_cast<const stage::Node*>(game->hud.againBtn),
                                    static_cast<const stage::Node*>(game->hud.returnBtn)})
        EXPECT_FALSE(shown(node));
}

// Two of the six powers are owned, so four placeholders fill the free slots. Each one stands
// exactly where the button of the missing power would be.
TEST_F(HudTest, PausePanelShowsOwnedPowersAndPlaceholdersForTheRest) {
    set(keys::smoke, true);
    set(keys::sun, true);
    MainGame* game = open(1, 1);
    game->hud.menuPausedCallback(nullptr);
    const Vec2 center = ScreenAnchors::center();
    EXPECT_FALSE(shown(game->hud.noEffectLabel));
    EXPECT_TRUE(shown(game->hud.smokeToggle));
    EXPECT_EQ(game->hud.smokeToggle->getPosition(), center + Vec2(-154, 168));
    EXPECT_TRUE(shown(game->hud.sunToggle));
    EXPECT_EQ(game->hud.sunToggle->getPosition(), center + Vec2(0, 438));
    for (auto* toggle :
         {game->hud.meteorToggle, game->hud.fireToggle, game->hud.galaxyToggle, game->hud.flowerToggle})
        EXPECT_FALSE(shown(toggle));

    // meteor, flower, fire, galaxy: in slot order
    const std::vector<Vec2> free = {center + Vec2(0, 102), center + Vec2(154, 168), center + Vec2(154, 357),
                                    center + Vec2(-154, 357)};
    ASSERT_EQ(game->hud.effectNoneSprites.size(), 4u);
    // A copy that holds its own references: closing the panel empties the HUD's list, and the
    // sprites have to stay alive for the check that they have left the scene.
    std::vector<stage::RefPtr<stage::Sprite>> placeholders = game->hud.effectNoneSprites;
    for (size_t i = 0; i < placeholders.size(); ++i) {
        EXPECT_EQ(placeholders[i]->getPosition(), free[i]);
        EXPECT_EQ(placeholders[i]->getParent(), game);
        EXPECT_EQ(placeholders[i]->getLocalZOrder(), 54);
    }

    game->hud.menuReturnCallback(nullptr);
    EXPECT_TRUE(game->hud.effectNoneSprites.empty());
    for (const auto& placeholder : placeholders)
        EXPECT_EQ(placeholder->getParent(), nullptr);
    for (auto* toggle : toggles(game))
        EXPECT_FALSE(shown(toggle));

    // opening again builds them afresh, not on top of the old ones
    game->hud.menuPausedCallback(nullptr);
    // Four again and not eight, so closing has really emptied the list and opening does not add to
    // what was there.
    EXPECT_EQ(game->hud.effectNoneSprites.size(), 4u);
}

// Opens and closes the panel three times with a chosen power. The labels are created anew at each
// opening, so the earlier ones must be removed or they would pile up on the plates.
TEST_F(HudTest, OpeningAndClosingThePanelKeepsOneDescriptionAndOneTitle) {
    set(keys::smoke, true);
    set(keys::particleChoice, 1); // smoke
    MainGame* game = open(1, 1);
    stage::LogCapture log;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        game->hud.menuPausedCallback(nullptr);
        EXPECT_TRUE(shown(game->hud.effectPanel));
        EXPECT_TRUE(shown(game->hud.effectTitle));
        ASSERT_NE(game->hud.effectTextLabel, nullptr);
        ASSERT_NE(game->hud.effectTitleLabel, nullptr);
        EXPECT_TRUE(shown(game->hud.effectTextLabel));
        EXPECT_EQ(game->hud.effectTextLabel->getString(), "Smoke lifts you");
        EXPECT_EQ(game->hud.effectTitleLabel->getString(), "Smoke");
        // Counts the labels among the panel's children, because a forgotten one would lie under
        // the new label and could not be noticed through effectTextLabel.
        EXPECT_EQ(countChildren<stage::Label>(game->hud.effectPanel), 1);
        EXPECT_EQ(countChildren<stage::Label>(game->hud.effectTitle), 1);
        const stage::Size panel = game->hud.effectPanel->getContentSize();
        EXPECT_EQ(game->hud.effectTextLabel->getPosition(), Vec2(panel.width / 2, panel.height / 2));
        // centred on the plate, fitted inside it
        EXPECT_EQ(game->hud.effectTitleLabel->getPosition(), Vec2(150, 40));
        // The title plate is 80 high and 12 is kept free, so the text may be at most 68 high; a
        // longer title has to be scaled down.
        EXPECT_LE(game->hud.effectTitleLabel->getContentSize().height, 80 - 12);
        game->hud.menuReturnCallback(nullptr);
        EXPECT_FALSE(shown(game->hud.effectPanel));
        EXPECT_FALSE(shown(game->hud.effectTextLabel));
    }
    // One creation per opening, three in all, while the child counts above stay at 1.
    EXPECT_EQ(log.count("pause title label create no. 61."), 3);
}

// Type 12 offers just the way back, type 5 offers no button at all, and the again button is
// limited to types 0 and 9 among those listed. The game over follows other rules: there, type 12
// does show the home button.
TEST_F(HudTest, PanelButtonsDependOnTheChapterType) {
    struct Case {
        int chapter;
        int type; // -1: the chapter's own
        bool home, again, back;
    };
    const Case cases[] = {
        {1, -1, true, true, true},   // type 0
        {3, -1, true, false, true},  // type 2
        {2, -1, false, false, true}, // type 12
        {1, 11, true, false, true},  {1, 9, true, true, true}, {1, 5, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << ", type " << c.type);
        MainGame* game = open(1, c.chapter);
        if (c.type >= 0)
            game->chapterType = c.type;
        game->hud.menuPausedCallback(nullptr);
        EXPECT_EQ(shown(game->hud.homeBtn), c.home);
        EXPECT_EQ(shown(game->hud.againBtn), c.again);
        EXPECT_EQ(shown(game->hud.returnBtn), c.back);
        if (c.back) {
            EXPECT_EQ(game->hud.returnBtn->getOpacity(), 0); // it fades in
            // The button is visible from the start and becomes opaque in a little over a second,
            // so visibility alone does not tell whether the fade has finished.
            wait(1.3f);
            EXPECT_EQ(game->hud.returnBtn->getOpacity(), 255);
        }
    }
}

// Opening the panel switches the jump control off in every case, and closing it must bring back
// what was there before and not simply switch it on. Otherwise a pause in flight or during a
// bubble would hand the player an extra jump.
TEST_F(HudTest, ResumeGivesTheJumpControlBackAsItWas) {
    struct Case {
        const char* what;
        int chapter;
        int storedTalk;
        bool enabled;
        bool visible;
    };
    const Case cases[] = {
        {"standing with the control", 1, 0, true, true},
        {"in flight after the screen's launch", 1, 0, false, false},
        {"during the opening bubble", 4, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage::Settings::shared().clear();
        set(keys::heroTalk, c.storedTalk);
        MainGame* game = open(1, c.chapter);
        step();
        // In chapter 1 the state is set by hand. In chapter 4 the opening talk has already taken
        // the control away, and the two ASSERTs below confirm that before the panel is opened.
        if (c.chapter == 1) {
            game->energyEnabled = c.enabled;
            game->getEnergyBtn()->setVisible(c.visible);
        }
        ASSERT_EQ(game->energyEnabled, c.enabled);
        ASSERT_EQ(game->getEnergyBtn()->isVisible(), c.visible);
        game->hud.menuPausedCallback(nullptr);
        EXPECT_FALSE(game->energyEnabled);
        EXPECT_FALSE(game->getEnergyBtn()->isVisible());
        game->hud.menuReturnCallback(nullptr);
        EXPECT_EQ(game->energyEnabled, c.enabled);
        EXPECT_EQ(game->getEnergyBtn()->isVisible(), c.visible);
    }
}

// The key is reported as handled in all three presses, even when it has no effect, so it does not
// go on to anything that would leave the chapter.
TEST_F(HudTest, BackKeyOpensAndClosesThePanelButNeverLeavesTheChapter) {
    MainGame* game = open(1, 1);
    step();
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    EXPECT_TRUE(game->isPaused);
    EXPECT_TRUE(game->hud.panelOpen);
    EXPECT_TRUE(shown(game->hud.returnBtn));
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    EXPECT_FALSE(game->isPaused);
    EXPECT_FALSE(game->hud.panelOpen);
    EXPECT_TRUE(game->energyEnabled);

    // after the game over the pause button is gone: the key neither opens the panel nor resumes
    game->failCallback();
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    // The game over has hidden the pause button, and the key depends on it. Resuming by hand must
    // fail too: with no panel open the callback leaves the game paused.
    EXPECT_FALSE(game->hud.panelOpen);
    EXPECT_TRUE(game->isPaused);
    game->hud.menuReturnCallback(nullptr);
    EXPECT_TRUE(game->isPaused);
    // The same chapter object still heads the running scene, so no press has started a scene
    // change.
    EXPECT_EQ(director()->getRunningScene()->getChildAt(0), game);
}

// The question button hands the chapter's course number, 5 here, to the NPC as its dialog. The
// button and the jump control both go away for the time of the talk, so neither can be used on top
// of it.
TEST_F(HudTest, QuestionPressStartsTheCourseDialogue) {
    MainGame* game = open(1, 1);
    step();
    ASSERT_TRUE(shown(game->hud.questionBtn));
    game->hud.menuQuestionCallback(nullptr);
    EXPECT_EQ(game->getNpc()->getNpcDialog(), game->course);
    EXPECT_EQ(game->course, 5);
    EXPECT_FALSE(shown(game->hud.questionBtn));
    EXPECT_FALSE(game->hud.questionBtn->isEnabled());
    EXPECT_FALSE(game->energyEnabled);
    EXPECT_FALSE(game->getEnergyBtn()->isVisible());
}

// A bubble takes every touch while it is open: the energy button is dimmed then, so a press that
// would do nothing does not look as if it could charge a jump.
TEST_F(HudTest, TheEnergyButtonIsDimmedWhileABubbleIsOpen) {
    MainGame* game = open(1, 1);
    step();
    EXPECT_EQ(game->getEnergyBtn()->getColor(), stage::Color3B::WHITE);
    PopupLayer* bubble = PopupLayer::create(std::string(mainGameAssets::hud::effectPanelImage));
    ASSERT_NE(bubble, nullptr);
    bubble->setContentSize(stage::Size(300, 200));
    game->getPlayLayer()->addChild(bubble, 100);
    // The tint is set by the frame update and not by adding the bubble, so a frame has to pass
    // before the colour changes; the same holds after the bubble is removed.
    step();
    EXPECT_NE(game->getEnergyBtn()->getColor(), stage::Color3B::WHITE);
    // The play layer may hold the last reference, so the bubble is not touched again after this.
    bubble->removeFromParent();
    step();
    EXPECT_EQ(game->getEnergyBtn()->getColor(), stage::Color3B::WHITE);
}

// With no item the press is ignored: the dialog stays and the jump control remains on. With an
// item the helper starts its talk and takes the control away, and the quiet item sets its setting,
// shows its sign and starts dialog 18.
TEST_F(HudTest, ItemPressesNeedAnItemAndStartTheirDialogues) {
    struct Case {
        int level;
        int helpers;
        int quites;
        int helperTalk; // 0: nothing happens
        bool quiet;
    };
    // the helper's dialogue: 19 in level 1, 42 from level 2 on
    const Case cases[] = {{1, 0, 0, 0, false}, {1, 1, 0, 19, false}, {2, 1, 0, 42, false}, {4, 2, 1, 42, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.helpers << " helpers, " << c.quites
                                        << " quiet");
        stage::Settings::shared().clear();
        set(keys::helpItemNumber, c.helpers);
        set(keys::quiteItemNumber, c.quites);
        MainGame* game = open(c.level, 1);
        step();
        // Opening a chapter may have set a dialog of its own, so a press without effect is
        // recognised by the number staying as it was.
        const int before = game->getNpc()->getNpcDialog();
        game->hud.menuHelperCallback(nullptr);
        EXPECT_EQ(game->getNpc()->getNpcDialog(), c.helperTalk ? c.helperTalk : before);
        EXPECT_EQ(game->energyEnabled, c.helperTalk == 0);
        // the count goes down when the dialogue ends, not here
        EXPECT_EQ(get(keys::helpItemNumber), c.helpers);

        // Pressed right after the helper on the same game. In the last case both items are there,
        // so dialog 18 takes the place of 42.
        game->hud.menuQuiteCallback(nullptr);
        EXPECT_EQ(get(keys::quite), c.quiet);
        EXPECT_EQ(shown(game->hud.quiteSign), c.quiet);
        if (c.quiet) {
            EXPECT_EQ(game->getNpc()->getNpcDialog(), 18);
            EXPECT_FALSE(shown(game->hud.quiteBtn));
            EXPECT_EQ(get(keys::quiteItemNumber), c.quites);
        }
    }
}

// The two waits bracket the delay: at 3.9 s the button is still hidden, at 4.1 s it is there in
// chapter 1 but not in chapter 3 (type 2) or chapter 2 (type 12).
TEST_F(HudTest, AgainButtonShowsFourSecondsAfterAFallOnlyInTheTipTypes) {
    struct Case {
        int chapter;
        bool shows;
    };
    for (const Case c : {Case{1, true}, Case{3, false}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        MainGame* game = open(1, c.chapter);
        step();
        fly(game, 426, -300, -10, 0);
        // Starts the fall without using up time, so the 4 s are measured from here.
        game->platformUpdate(0);
        ASSERT_TRUE(game->fallStarted);
        wait(3.9f);
        EXPECT_FALSE(shown(game->hud.againBtn));
        wait(0.2f);
        EXPECT_EQ(shown(game->hud.againBtn), c.shows);
        if (c.shows) {
            EXPECT_TRUE(game->hud.againBtn->isEnabled());
        }
    }
}

// The strings go in pairs: displayPlat0 holds the positions and displayPlat2 the directions of the
// first screen, displayPlat1 and displayPlat3 those of the second. A highest screen of 0 chooses
// the first pair; 1 and 4 both choose the second.
TEST_F(HudTest, HelpPictureShowsScreenOneOrFromScreenTwoOnScreenTwo) {
    struct Case {
        int screens;
        std::vector<float> positions;
        std::vector<int> directions;
        const char* logged;
    };
    // "3" and "1" are too short for four rows: the missing digits count as 0
    const Case cases[] = {
        {0, {3, 0, 0, 0}, {1, 0, 0, 0}, "display plat1 posi 0 is 3"},
        {1, {1, 2, 0, 1}, {2, 1, 0, 1}, "display plat2 posi 1 is 2"},
        {4, {1, 2, 0, 1}, {2, 1, 0, 1}, "display plat2 posi 3 is 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screens);
        MainGame* game = open(1, 1);
        step();
        game->displayPlat0 = "3";
        game->displayPlat2 = "1";
        game->displayPlat1 = "1,2,0,1";
        game->displayPlat3 = "2,1,0,1";
        game->maxJumpScreenNum = c.screens;
        stage::LogCapture log;
        game->hud.helpPictrueDisplay();
        EXPECT_EQ(log.count(c.logged), 1);
        // Holds a reference of its own, so the board can still be asked for its parent after the
        // touch has removed it from the game.
        stage::RefPtr<stage::Sprite> board(game->hud.helpPicture);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->getParent(), game);
        EXPECT_EQ(board->getLocalZOrder(), 101);
        EXPECT_EQ(board->getPosition(), ScreenAnchors::center());
        const auto children = board->getChildren();
        ASSERT_EQ(children.size(), 5u); // four platforms and the caption
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            stage::Node* plat = children[i];
            // Rows are 180 apart from 15 upwards, and a position digit counts 50. In the second
            // case row 1 has digit 2 and so stands at (100, 195).
            EXPECT_EQ(plat->getPosition(), Vec2(c.positions[i] * 50, static_cast<float>(i) * 180 + 15));
            ASSERT_GE(plat->getChildrenCount(), 1u);
            auto* arrow = static_cast<stage::Sprite*>(plat->getChildAt(0));
            // Direction 0 makes the arrow transparent instead of leaving it out, so it is the
            // platform's first child in every row. 1 flips it, 2 shows it unflipped.
            EXPECT_EQ(arrow->getOpacity(), c.directions[i] == 0 ? 0 : 255);
            EXPECT_EQ(arrow->isFlippedX(), c.directions[i] == 1);
            EXPECT_EQ(plat->getChildrenCount(), i == 0 ? 2u : 1u); // the hero stands on the bottom one
        }
        auto* caption = dynamic_cast<stage::Label*>(children[4].get());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Start here");
        EXPECT_EQ(caption->getPosition(), Vec2(250, 300));

        EXPECT_EQ(board->getOpacity(), 0);
        wait(0.5f);
        EXPECT_EQ(board->getOpacity(), 255);
        // the next touch takes it away
        press(game);
        // The HUD must forget the board as well as remove it, otherwise the next touch would act
        // on a picture that is gone.
        EXPECT_EQ(game->hud.helpPicture, nullptr);
        EXPECT_EQ(board->getParent(), nullptr);
    }
}

// The type is changed after opening and loading is called directly. Type 1 finds both of its
// texts, type 9 asks for two but gets one since an entry is missing, and type 0 asks for none.
TEST_F(HudTest, LoadingScreenShowsItsTextsOnlyForTypesOneAndNine) {
    struct Case {
        int type;
        std::vector<std::string> texts; // at z 104, the first fading in at once, the second after 1 s
    };
    // type 9 asks for entries 4 (missing here) and 3
    const Case cases[] = {{1, {"Dark words", "Into the hole"}}, {9, {"Plain words"}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        MainGame* game = open(1, 1);
        game->chapterType = c.type;
        game->hud.loading();
        // Collects the labels at one z order, in the order of the children, so the first text
        // found is the one that fades in first.
        auto labelsAt = [game](int z) {
            std::vector<stage::Label*> out;
            for (const auto& child : game->getChildren())
                if (auto* label = dynamic_cast<stage::Label*>(child.get()); label && label->getLocalZOrder() == z)
                    out.push_back(label);
            return out;
        };
        for (stage::MenuItem* button :
             {game->hud.homeBtn, game->hud.againBtn, game->hud.nextBtn, game->hud.awardBtn})
            if (button) {
                EXPECT_FALSE(button->isEnabled()); // nothing under the veil leads elsewhere
            }
        const auto blinking = labelsAt(101);
        ASSERT_EQ(blinking.size(), 1u);
        EXPECT_EQ(blinking[0]->getString(), "now loading");
        const auto texts = labelsAt(104);
        ASSERT_EQ(texts.size(), c.texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->getString(), c.texts[i]);
            EXPECT_EQ(texts[i]->getOpacity(), 0);
        }
        wait(1.05f);
        if (c.texts.size() == 2) {
            EXPECT_EQ(texts[0]->getOpacity(), 255);
            // At 1.05 s the second text has just 0.05 s of its fade behind it, while the first is
            // complete. The bound of 20 allows for that small start.
            EXPECT_LT(texts[1]->getOpacity(), 20);
        }
    }
}

// Gives every value that the fall has to reset a telling start: a shifted platform, slowed time,
// screen 2, five coins and two landings. A reset that is left out then shows up as one failed
// line.
TEST_F(HudTest, FallSequenceDropsTheViewOntoTheFailPlatform) {
    MainGame* game = open(1, 1);
    step();
    const auto& plats = game->getPlatforms();
    const Vec2 moved = plats[2]->getPosition();
    plats[2]->setPositionX(moved.x + 90);
    game->scheduler->setTimeScale(0.7f);
    game->jumpScreenNum = 2;
    // Lower than the current screen number on purpose: the fall must raise it to 2 before it sets
    // the current one to 0, or the highest screen would be lost.
    game->maxJumpScreenNum = 1;
    game->coinTotal = 5;
    game->hud.goldLabel->setString("5");
    game->landCount = 2;
    auto* coin = stage::Sprite::createWithSpriteFrameName("coin.png");
    game->getPlayLayer()->addChild(coin, 10);
    game->bkCoins.emplace_back(coin);

    fly(game, 400, -300, -500, 0);
    game->platformUpdate(0);
    ASSERT_TRUE(game->fallStarted);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(game->maxJumpScreenNum, 2);
    EXPECT_EQ(game->jumpScreenNum, 0);
    EXPECT_EQ(plats[2]->getPosition(), moved);
    ASSERT_NE(game->failPlat, nullptr);
    EXPECT_EQ(game->currentPlat, game->failPlat);
    // The fail platform is placed under the hero, so it takes over the x of 400 he was given
    // above.
    EXPECT_FLOAT_EQ(game->failPlat->getPositionX(), 400);
    EXPECT_TRUE(shown(game->hud.loseSprite01));
    EXPECT_TRUE(shown(game->hud.loseSprite02));
    EXPECT_EQ(game->getPlayer()->getheroState(), 6);
    EXPECT_TRUE(game->isStand);
    EXPECT_FALSE(game->isJumping);
    EXPECT_EQ(game->landCount, 0);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 0);
    EXPECT_FLOAT_EQ(game->carrySpeed, 0);
    EXPECT_FALSE(game->energyEnabled);
    EXPECT_FALSE(game->getEnergyBtn()->isVisible());
    EXPECT_FALSE(game->platMoving);
    EXPECT_EQ(game->coinTotal, 0);
    EXPECT_EQ(game->hud.goldLabel->getString(), "0");
    EXPECT_EQ(coin->getParent(), nullptr);

    wait(0.5f);
    // The view needs a moment to drop, so its end position is checked after the wait, together
    // with the coin label, which has to be back at its normal size.
    EXPECT_EQ(game->getPlayLayer()->getPosition(), Vec2(0, 1136));
    EXPECT_FLOAT_EQ(game->hud.goldLabel->getScale(), 1.0f);
}

// In level 4 the player sets platform directions with buttons. The fall has to reset the platforms
// and the buttons together, or a button would show a direction its platform no longer has.
TEST_F(HudTest, FallInLevelFourSetsThePlatformDirectionsBack) {
    MainGame* game = open(4, 1);
    step();
    const auto& plats = game->getPlatforms();
    for (int row = 0; row < 3; ++row)
        game->leftPlatBtn[row]->activate();
    fly(game, 400, -300, -500, 0);
    game->lastPlat = plats[2];
    game->platformUpdate(0);
    // The fail platforms are appended after the chapter's own, so indexes 0 to 2 still mean the
    // three rows in the loop below.
    ASSERT_EQ(plats.size(), 6u); // three of the chapter's, three fail platforms
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(plats[static_cast<size_t>(row)]->getPlatDir(), PlayerNone);
        EXPECT_EQ(game->leftPlatBtn[row]->getSelectedIndex(), 0u);
        EXPECT_EQ(game->rightPlatBtn[row]->getSelectedIndex(), 0u);
    }
}

// The failure talk is due 0.9 s after the fall and the panel opens at 0.3 s. The talk still comes
// with the panel open, finds no item, ends the game and closes the panel.
TEST_F(HudTest, GameOverWhileThePanelIsOpenStaysOverAfterResuming) {
    set(keys::relive, true); // but no item: the fall ends the game
    MainGame* game = open(1, 3);
    step();
    fly(game, 400, -300, -500, 0);
    game->platformUpdate(0);
    wait(0.3f);
    game->hud.menuPausedCallback(nullptr); // the view is still dropping; the question comes anyway
    // Brings the time since the fall to 1.3 s, well past the talk.
    wait(1.0f);
    EXPECT_FALSE(game->hud.panelOpen);
    // A late press on return must not bring the game back: with the panel closed by the game over,
    // the callback changes nothing and the frame update stays stopped.
    game->hud.menuReturnCallback(nullptr);
    EXPECT_TRUE(game->isPaused);
    EXPECT_TRUE(shown(game->hud.homeBtn));
    EXPECT_FALSE(shown(game->hud.pauseBtn));
    EXPECT_FALSE(shown(game->hud.returnBtn));
    EXPECT_FALSE(shown(game->hud.pauseBG02Sprite));
    EXPECT_FALSE(game->energyEnabled);
    const float landTime = game->landTime;
    step(5);
    EXPECT_FLOAT_EQ(game->landTime, landTime);
}

} // namespace
