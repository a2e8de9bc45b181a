/*
 * Reads NPC animation rows from small fixture tables and checks both what comes back and what is
 * logged. find() collects the rows of one NPC, each with a stand and up to three optional
 * animations, and reports problems while reading; frameName() later turns a row's pattern and a
 * frame number into the name of a picture. A log capture is opened before the call under test, so
 * that the findings of that read land in it.
 */
#include "game/actors/NpcAnimationTable.h"
#include "stage/data/Assets.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The asset name, looked up under the override root; the messages quote it in this form.
constexpr const char* kTable = "levelsGame/levels/NPCdetail.xml";

class NpcAnimationTableTest : public ::testing::Test {
  protected:
    // Clears first, so that only the fixture root set here answers for the table.
    void SetUp() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/actors/fixtures/npc");
    }
    // Puts the normal asset root back, since the asset store is shared with the tests that run
    // after this one.
    void TearDown() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
    }
};

// Uses EXPECT throughout, so one wrong field does not hide the others; what names the animation in
// the failure message.
void expectAnimation(const NpcAnimation& got, int start, int end, int loops, const std::string& name,
                     const std::string& what) {
    EXPECT_EQ(got.start, start) << what;
    EXPECT_EQ(got.end, end) << what;
    EXPECT_EQ(got.loops, loops) << what;
    EXPECT_EQ(got.name, name) << what;
}

TEST_F(NpcAnimationTableTest, ReadsTheRowsOfOneNpcInFileOrderWithTheirOptionalAnimations) {
    stage::LogCapture log;
    const auto seven = NpcAnimationTable::find(7);
    ASSERT_EQ(seven.size(), 1u);
    expectAnimation(seven[0].stand, 1, 3, -1, "seven%02d.png", "stand of 7");
    // Must stop the test on failure, because the optionals are dereferenced right after it.
    ASSERT_TRUE(seven[0].talk && seven[0].act01 && seven[0].act02);
    expectAnimation(*seven[0].talk, 1, 3, 1, "seventalk%02d.png", "talk of 7");
    expectAnimation(*seven[0].act01, 1, 3, 2, "sevenact%02d.png", "first action of 7");

    const auto five = NpcAnimationTable::find(5);
    ASSERT_EQ(five.size(), 1u);
    EXPECT_FALSE(five[0].talk || five[0].act01 || five[0].act02)
        << "a start below 1 means none, and its other keys are not read";

    EXPECT_TRUE(NpcAnimationTable::find(42).empty());
    // An NPC without rows is no finding, so the log stays empty. The message is built only when
    // the check fails, which keeps front() from being called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Every row builds a sprite with its animations, so a table that repeats a row must not multiply
// them: the last of the repeated rows is read, and the repetition is reported once per read.
TEST_F(NpcAnimationTableTest, ARepeatedRowIsReadOnceFromTheLastOfThem) {
    stage::LogCapture log;
    const auto nine = NpcAnimationTable::find(9);
    ASSERT_EQ(nine.size(), 1u);
    EXPECT_EQ(nine[0].stand.name, "seven%02d.png") << "the last row wins";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(std::string(kTable) +
                        ": row 5: number 9 repeats 1 earlier row(s) (first row 4); only this last one is read"),
              1);
}

// Rows that cannot be played as written: each finding names the file, the row and the key.
TEST_F(NpcAnimationTableTest, ReportsPatternsRangesAndMissingKeysByFileRowAndKey) {
    struct Case {
        int npc;
        std::string line;
    };
    const Case cases[] = {
        {10, std::string(kTable) + ": row 6: key \"standname\": \"ten%s.png\" is not a frame-name pattern"},
        {10,
         std::string(kTable) + ": row 6: key \"talkend\": 100000 gives more than 1000 frames; cut to 1000"},
        {11, std::string(kTable) + ": row 7: key \"talkloops\""},
        {11, std::string(kTable) + ": row 7: key \"talkname\""},
    };
    // The table is read again for each case with a fresh capture, so both findings of row 6 are
    // expected once per read. A reported row is still returned, and the caller has to cope with
    // its faulty parts.
    for (const Case& c : cases) {
        stage::LogCapture log;
        const auto rows = NpcAnimationTable::find(c.npc);
        ASSERT_EQ(rows.size(), 1u) << c.npc;
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    const auto ten = NpcAnimationTable::find(10);
    // The cut changes the end that is returned, from 100000 to 1001, and not just the message.
    EXPECT_EQ(ten[0].talk->end, 1001);
    // The refused pattern stays in the row; it is frameName that gives no name for it.
    EXPECT_FALSE(NpcAnimationTable::frameName(ten[0].stand.name, 1));

    stage::LogCapture log;
    EXPECT_TRUE(NpcAnimationTable::find("levelsGame/levels/nothing.xml", 7).empty());
    EXPECT_EQ(log.count("levelsGame/levels/nothing.xml"), 1);
}

TEST_F(NpcAnimationTableTest, FrameNamesAreFormattedAndCutTo99Bytes) {
    EXPECT_EQ(NpcAnimationTable::frameName("seven%02d.png", 3), "seven03.png");
    // The full name would be 120 letters and a digit, 121 bytes; the cut to 99 takes the frame
    // number away as well.
    const std::string longName = std::string(120, 'a') + "%d";
    EXPECT_EQ(NpcAnimationTable::frameName(longName, 1)->size(), 99u);
}

} // namespace
