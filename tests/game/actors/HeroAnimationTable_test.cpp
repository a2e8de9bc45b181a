#include "game/actors/HeroAnimationTable.h"
#include "stage/data/Assets.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kTable = "levelsGame/levels/HEROdetail.xml";

class HeroAnimationTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/actors/fixtures/herotable");
    }
    void TearDown() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
    }
};

// Every action plays what the table gives it, so a repeated row must not be played over and over:
// the last of them is read, and the repetition is reported once per read.
TEST_F(HeroAnimationTableTest, ARepeatedRowIsReadOnceFromTheLastOfThem) {
    stage::LogCapture log;
    const std::vector<HeroAnimation> stand = HeroAnimationTable::find(1, 1);
    ASSERT_EQ(stand.size(), 1u);
    EXPECT_EQ(stand[0].name, "stand%02d.png");
    EXPECT_EQ(stand[0].end, 5);
    EXPECT_EQ(stand[0].loops, 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(kTable + ": row 3: number 1, type 1 repeats 2 earlier row(s) (first row 0); only this "
                                 "last one is read"),
              1);

    log.clear();
    ASSERT_EQ(HeroAnimationTable::find(1, 2).size(), 1u);
    EXPECT_TRUE(HeroAnimationTable::find(2, 1).empty());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(HeroAnimationTableTest, APatternWithAHugeWidthIsRefusedByFileRowAndKey) {
    stage::LogCapture log;
    EXPECT_TRUE(HeroAnimationTable::find(1, 3).empty());
    EXPECT_EQ(log.count(kTable + ": row 4: key \"name\": \"stand%999999999d.png\" is not a frame-name pattern"), 1);
}

} // namespace
