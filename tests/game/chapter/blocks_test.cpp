#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Level 1, chapter 8 reads setting18.xml with "maxblock" 3: road blocks, coins and characters in
// blocks 0 to 2, and two rows (blocks 3 and 7) that are never placed. Chapter 9 reads setting19.xml:
// eleven road blocks with fog points. Chapter 6 reads setting16.xml: four decorations that move 100
// to the right over 1 s while they turn by 90 (action 4) or play two frames (action 5), once or for
// ever.
class BlocksTest : public chaptertest::ChapterFixture {
  protected:
    static std::vector<int> numbers(const MainGame* game) {
        std::vector<int> out;
        for (const auto& character : game->npcs)
            out.push_back(character->getNpcNumber());
        return out;
    }
    /// How many lines are exactly `text` (a count of lines containing it would also find
    /// "non-create ..." when looking for "create ...").
    static int lines(const stage::LogCapture& log, const std::string& text) {
        int n = 0;
        for (const auto& line : log.lines())
            n += line == text ? 1 : 0;
        return n;
    }
    static Npc* character(const MainGame* game, int number) {
        for (const auto& c : game->npcs)
            if (c->getNpcNumber() == number)
                return c.get();
        return nullptr;
    }
};

TEST_F(BlocksTest, RowsArePlacedBlockByBlockInFileOrderBelowMaxBlock) {
    stage::LogCapture log;
    MainGame* game = open(1, 8);
    EXPECT_EQ(log.count("loading:levelsGame/levels/setting18.xml"), 1);
    const float centerX = stage::ScreenAnchors::center().x;

    // block 0 holds two rows: two objects, in file order; block 2's row, first in the file, comes
    // last; the rows of blocks 3 and 7 are never placed
    ASSERT_EQ(game->blocks.size(), 9u);
    EXPECT_EQ(game->blocks[0]->getPosition(), stage::Vec2(centerX - 100, 400));
    EXPECT_EQ(game->blocks[1]->getPosition(), stage::Vec2(centerX + 100, 400));
    EXPECT_EQ(game->blocks.back()->getPosition(), stage::Vec2(centerX - 200, 700));
    for (const auto& block : game->blocks) {
        EXPECT_NE(block->getPosition(), stage::Vec2(centerX + 300, 400));
        EXPECT_NE(block->getPosition(), stage::Vec2(centerX + 300, 500));
    }

    ASSERT_EQ(game->crushBlocks.size(), 3u);
    EXPECT_EQ(game->crushBlocks[0], game->blocks[0]);
    EXPECT_EQ(game->crushBlocks[1], game->blocks[1]);
    EXPECT_EQ(game->crushBlocks[2], game->blocks.back());
    EXPECT_EQ(game->crushBlocks[0]->getParent(), game->getPlayLayer());
    EXPECT_EQ(game->crushBlocks[0]->getLocalZOrder(), 3);

    // a fog point sits at its block's index in crushBlocks: the first block has none
    EXPECT_EQ(game->fogPoint[0], stage::Vec2(0, 0));
    EXPECT_EQ(game->fogPoint[1], stage::Vec2(11, 22));
    EXPECT_EQ(game->fogPoint[2], stage::Vec2(7, 9));
    EXPECT_EQ(log.count("fogPoint[01] is x = 11.00,y = 22.00"), 1);
    EXPECT_EQ(log.count("fogPoint[02] is x = 7.00,y = 9.00"), 1);
    EXPECT_EQ(log.count("fogPoint["), 2);

    // the mirrored decoration at its own z-order
    stage::Sprite* decoration = game->blocks[7];
    EXPECT_EQ(decoration->getPositionY(), 1500);
    EXPECT_TRUE(decoration->isFlippedX());
    EXPECT_EQ(decoration->getLocalZOrder(), 6);
    EXPECT_FALSE(game->blocks[0]->isFlippedX());
}

TEST_F(BlocksTest, AHugeMaxBlockPlacesEveryRowOnceInBlockOrder) {
    MainGame* game = open(1, 8);
    const std::size_t before = game->blocks.size();
    const float centerX = stage::ScreenAnchors::center().x;
    // the file walked once per block number would take minutes here
    game->maxBlock = std::numeric_limits<int>::max();
    game->createRoadBlock();
    // every road block again, now with those of blocks 3 and 7, which come last
    ASSERT_EQ(game->blocks.size(), 2 * before + 2);
    EXPECT_EQ(game->blocks[before]->getPosition(), stage::Vec2(centerX - 100, 400));
    EXPECT_EQ(game->blocks[game->blocks.size() - 2]->getPosition(), stage::Vec2(centerX + 300, 400));
    EXPECT_EQ(game->blocks.back()->getPosition(), stage::Vec2(centerX + 300, 500));
}

TEST_F(BlocksTest, MoreThanTenFogPointsAreRefusedWithALoggedError) {
    stage::LogCapture log;
    MainGame* game = open(1, 9);
    ASSERT_EQ(game->crushBlocks.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(game->fogPoint[static_cast<size_t>(i)], stage::Vec2(static_cast<float>(i), static_cast<float>(100 + i)));
    EXPECT_EQ(log.count("fogPoint["), 10);
    EXPECT_EQ(log.count("setting19.xml"), 2); // the loading line and the refusal
    EXPECT_EQ(log.count("a chapter holds at most 10 road blocks with fog points"), 1);
}

TEST_F(BlocksTest, CoinsKeepTheirValuesTheSpecialCoinAndTheirAnimations) {
    MainGame* game = open(1, 8);
    ASSERT_EQ(game->bkCoins.size(), 3u);
    EXPECT_EQ(game->coinValue, (std::vector<int>{50, 5, 7}));
    EXPECT_EQ(game->bkCoins[0]->getTag(), 999);
    EXPECT_NE(game->bkCoins[1]->getTag(), 999);
    // the coins wait for the coin rules to put them in the play layer
    for (const auto& coin : game->bkCoins)
        EXPECT_EQ(coin->getParent(), nullptr);

    ASSERT_EQ(game->coinActions.size(), 3u);
    EXPECT_FALSE(game->coinActions[0]);
    ASSERT_TRUE(game->coinActions[1]);
    ASSERT_TRUE(game->coinActions[2]);

    // two frames of 0.2 s: "loops" -1 turns for ever, 2 stops after 0.8 s
    for (const auto& coin : game->bkCoins)
        game->getPlayLayer()->addChild(coin, 10);
    wait(3);
    EXPECT_EQ(game->bkCoins[1]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(game->bkCoins[2]->getNumberOfRunningActions(), 0u);
}

TEST_F(BlocksTest, ParkedMovesStartAtTheFirstPressAndOthersAtOnce) {
    stage::LogCapture log;
    MainGame* game = open(1, 8);
    const float centerX = stage::ScreenAnchors::center().x;
    ASSERT_EQ(game->waitBlocks.size(), 2u);
    EXPECT_EQ(game->waitBlockActions.size(), 2u);
    EXPECT_EQ(game->waitNpcActions.size(), 1u); // character 26
    EXPECT_TRUE(game->blocksWaiting);
    EXPECT_EQ(log.count("BKact is true"), 1);

    stage::Sprite* mover = game->waitBlocks[0];
    stage::Sprite* turner = game->waitBlocks[1];
    stage::Sprite* decoration = game->blocks[7];
    wait(1.2f);
    EXPECT_EQ(mover->getPosition(), stage::Vec2(centerX - 300, 1200));
    EXPECT_FLOAT_EQ(turner->getRotation(), 0);
    // the decoration's move ran at once
    EXPECT_FLOAT_EQ(decoration->getPositionY(), 1550);

    press(game);
    EXPECT_FALSE(game->blocksWaiting);
    wait(1.2f);
    EXPECT_FLOAT_EQ(mover->getPositionX(), centerX - 200);
    EXPECT_NE(turner->getRotation(), 0);
}

TEST_F(BlocksTest, TwoPartMovementsRunTogetherOnceOrForEver) {
    MainGame* game = open(1, 6);
    ASSERT_EQ(game->blocks.size(), 4u);
    const float x0 = stage::ScreenAnchors::center().x - 300;
    struct Expect {
        float x, rotation; // after 0.5, 1.5 and 2.5 s
    };
    struct Case {
        const char* what;
        Expect at[3];
        bool running; // still moving after 2.5 s
    };
    const Case cases[] = {
        {"move and turn, once", {{x0 + 50, 45}, {x0 + 100, 90}, {x0 + 100, 90}}, false},
        {"move and turn, for ever", {{x0 + 50, 45}, {x0 + 150, 135}, {x0 + 250, 225}}, true},
        {"animate and move, once", {{x0 + 50, 0}, {x0 + 100, 0}, {x0 + 100, 0}}, false},
        {"animate and move, for ever", {{x0 + 50, 0}, {x0 + 50, 0}, {x0 + 50, 0}}, true},
    };
    const float times[] = {0.5f, 1.5f, 2.5f};
    float now = 0;
    for (int k = 0; k < 3; ++k) {
        wait(times[k] - now);
        now = times[k];
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].what << " at " << now << " s");
            EXPECT_NEAR(game->blocks[i]->getPositionX(), cases[i].at[k].x, 0.5);
            EXPECT_NEAR(game->blocks[i]->getRotation(), cases[i].at[k].rotation, 0.5);
        }
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(game->blocks[i]->getNumberOfRunningActions() > 0, cases[i].running) << cases[i].what;
    // the shuttle's frames go on while it moves: two actions, the move and the animation
    EXPECT_EQ(game->blocks[3]->getNumberOfRunningActions(), 2u);
    const stage::SpriteFrame* shown = game->blocks[3]->getSpriteFrame();
    wait(0.2f);
    EXPECT_NE(game->blocks[3]->getSpriteFrame(), shown);
}

TEST_F(BlocksTest, CharactersArePlacedByTheirNameAndDialogueByTheirFlag) {
    struct Visit {
        const char* what;
        bool judge;
        bool gate;
        bool fresh; // a new store: the one-time character has never been placed
        std::vector<int> placed;
        int dialogOf23;
    };
    const Visit visits[] = {
        {"first visit", false, false, true, {21, 22, 23, 25, 26}, 10},
        {"second visit", false, false, false, {21, 23, 25, 26}, 10},
        {"flags set", true, true, true, {21, 22, 23, 24, 25, 26}, 9},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.what);
        if (v.fresh)
            stage::Settings::shared().clear();
        set(keys::flag("testJudge"), v.judge);
        set(keys::flag("testGate"), v.gate);
        const bool placedBefore = get(keys::oneTimeNpcDialog(22, 8));
        stage::LogCapture log;
        MainGame* game = open(1, 8);
        EXPECT_EQ(numbers(game), v.placed);
        ASSERT_NE(character(game, 23), nullptr);
        EXPECT_EQ(character(game, 23)->getNpcDialog(), v.dialogOf23);
        EXPECT_EQ(log.count("npc judge key is testJudge"), 1); // character 23: "talk" 1 only
        // a talk other than 0 or 1 takes "dialog"
        EXPECT_EQ(character(game, 25)->getNpcDialog(), 12);

        EXPECT_EQ(log.count("only create one time is true and npc number is 22"), 1);
        EXPECT_EQ(log.count("create bool is OneTimeNpc22Dialog08"), 1);
        EXPECT_EQ(lines(log, "create one time npc 22"), placedBefore ? 0 : 1);
        EXPECT_EQ(log.count("non-create one time npc 22"), placedBefore ? 1 : 0);
        EXPECT_TRUE(get(keys::oneTimeNpcDialog(22, 8)));
        EXPECT_EQ(log.count("non-create one time npc 24"), v.gate ? 0 : 1);
        // every row met is logged, placed or not
        EXPECT_EQ(log.count("22 npc joind,dialog is 08"), 1);
        EXPECT_EQ(log.count("24 npc joind,dialog is 11"), 1);
    }
}

TEST_F(BlocksTest, PlacedCharactersStandByTheirLowerLeftCornerAndTriggerOnesAreListed) {
    stage::LogCapture log;
    MainGame* game = open(1, 8);
    const float centerX = stage::ScreenAnchors::center().x;
    Npc* first = character(game, 21);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), stage::Vec2(centerX + 10, 300));
    EXPECT_EQ(first->getAnchorPoint(), stage::Vec2(0, 0));
    EXPECT_EQ(first->getContentSize(), stage::Size(80, 200));
    // the character node draws nothing itself: the figure is what faces the other way
    ASSERT_NE(first->GetSprite(), nullptr);
    EXPECT_TRUE(first->GetSprite()->isFlippedX());
    step(30); // and keeps it through its standing frames
    EXPECT_TRUE(first->GetSprite()->isFlippedX());
    ASSERT_NE(character(game, 23), nullptr);
    EXPECT_FALSE(character(game, 23)->GetSprite()->isFlippedX());
    EXPECT_EQ(first->getParent(), game->getPlayLayer());
    EXPECT_EQ(first->getLocalZOrder(), 4);
    EXPECT_EQ(first->getNpcDialog(), 7);
    EXPECT_EQ(log.count("21 npc joind,dialog is 07"), 1);

    ASSERT_EQ(game->crushNpcs.size(), 1u);
    Npc* trigger = game->crushNpcs[0];
    EXPECT_EQ(trigger->getNpcNumber(), 26);
    EXPECT_EQ(trigger->getNpcTriggerStart(), 40);
    EXPECT_EQ(trigger->getNpcTriggerEnd(), 90);
    EXPECT_EQ(log.count("there is a cursh npc 26."), 1);
    // its move is parked, not run
    wait(0.5f);
    EXPECT_EQ(trigger->getPosition(), stage::Vec2(centerX + 60, 400));
}

} // namespace
