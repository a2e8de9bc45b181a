/*
 * Checks how MainGame::summaryCreate turns a caption number into a label. The tests open level 1,
 * chapter 1 through the fixture, call summaryCreate directly and compare the label's text and
 * look, and in places the log, with what the summary file of the language in force should give.
 * One opened game serves a whole test while the language settings change under it, so the language
 * has to be looked up at the call and not once at opening.
 */
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The fixtures hold an English and a French summary file (ENsummary.xml, FRsummary.xml).
class CaptionsTest : public chaptertest::ChapterFixture {};

TEST_F(CaptionsTest, CaptionComesFromTheChosenLanguageWithEnglishForTheRest) {
    struct Case {
        bool chosen;
        int current;
        const char* device;
        const char* text;
        const char* logged;
    };
    // In each row the source that must lose names the other language: 5 is chosen while the device
    // says "en", and without a choice the stored 2 loses to "fr". The numbers 11 and 0 match no
    // language and give English even on a French device.
    const Case cases[] = {
        {true, 5, "en", "Dans le trou", "language = FRENCH"},
        {true, 2, "fr", "Into the hole", "language = ENGLISH"},
        {true, 11, "fr", "Into the hole", "not find language ,set language is ENGLISH"},
        {true, 0, "fr", "Into the hole", "not find language ,set language is ENGLISH"},
        // no choice made: the device language
        {false, 2, "fr", "Dans le trou", "language = FRENCH"},
        {false, 5, "en", "Into the hole", "language = ENGLISH"},
    };
    MainGame* game = open(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", current " << c.current << ", device "
                                        << c.device);
        set(keys::choicedLanguage, c.chosen);
        set(keys::currentLanguage, c.current);
        stage::DeviceLanguage::setOverride(c.device);
        stage::LogCapture log;
        stage::Label* label = game->summaryCreate(1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(log.count("summary number is 1"), 1);
    }
}

TEST_F(CaptionsTest, LabelIsPlacedSizedAndColouredByItsEntry) {
    MainGame* game = open(1, 1);
    const float centerX = stage::ScreenAnchors::center().x;
    struct Case {
        int number;
        const char* text;
        float size;
        stage::Vec2 at;
        stage::Color4B color;
    };
    // Row 3 expects the colour of a newly created label, so the default colour has to survive
    // there.
    const Case cases[] = {
        {1, "Into the hole", 30, {centerX + 10, 700}, stage::Color4B::WHITE},
        {2, "Dark words", 20, {centerX - 40, 650}, stage::Color4B::BLACK},
        {3, "Plain words", 22, {centerX, 600}, stage::Label::create()->getTextColor()},
        // the later of two entries with one number
        {7, "Second of two", 28, {centerX + 5, 510}, stage::Color4B::BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        stage::Label* label = game->summaryCreate(c.number);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getSystemFontName(), "Arial");
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), c.size);
        EXPECT_EQ(label->getPosition(), c.at);
        EXPECT_EQ(label->getTextColor(), c.color);
        // the caller adds it
        EXPECT_EQ(label->getParent(), nullptr);
    }
}

TEST_F(CaptionsTest, MissingNumberGivesNoLabel) {
    MainGame* game = open(1, 1);
    stage::LogCapture log;
    // Numbers are matched as keys, not as positions: 4 finds nothing although 7 does.
    EXPECT_EQ(game->summaryCreate(4), nullptr);
    EXPECT_EQ(log.count("summary number is"), 0);
    // a language whose file has fewer entries
    set(keys::choicedLanguage, true);
    set(keys::currentLanguage, 5);
    EXPECT_EQ(game->summaryCreate(2), nullptr);
    // The English list has at least five entries (1, 2, 3 and 7 twice), so a size of 2 shows that
    // the French list replaced it even though the lookup failed.
    EXPECT_EQ(game->summaryList.size(), 2u); // the list read last
}

} // namespace
