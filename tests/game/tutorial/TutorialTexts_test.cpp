/*
 * Checks how the tutorial texts are chosen and read. The language picks a file, the file fills
 * numbered slots, and a text it lacks is borrowed from the English default. The tests start from a
 * fixture folder, cleared settings and a device language of "en", so a result comes from what the
 * test itself sets up. What is missing must also be logged, and those lines are counted through a
 * LogCapture created before the load.
 */
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/tutorial/TutorialTexts.h"
#include "stage/data/Assets.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// fixtures/firstplay holds the default texts ("T1" .. "T9") and a French file that lacks text 5,
// gives text 3 twice and text 9 no size; no other language has a file.
class TutorialTextsTest : public ::testing::Test {
  protected:
    // Assets, settings and device language are shared by the whole program, so what is set here is
    // undone in TearDown; a leftover would reach the next test.
    void SetUp() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/tutorial/fixtures/firstplay");
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
    }
    void TearDown() override {
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::clearOverride();
    }
};

TEST_F(TutorialTextsTest, ALanguageReadsItsOwnFileWhenThereIsOneElseTheEnglishDefault) {
    struct Choice {
        int language;
        const char* file;
    };
    // A language without a file of its own, here German, ends at the unprefixed English name, and
    // so does the value 0.
    for (const Choice& c : {Choice{Language::French, "levelsGame/levels/FRFIRSTtalking.xml"},
                            Choice{Language::English, "levelsGame/levels/FIRSTtalking.xml"},
                            Choice{Language::German, "levelsGame/levels/FIRSTtalking.xml"},
                            Choice{0, "levelsGame/levels/FIRSTtalking.xml"}}) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(TutorialTexts::fileFor(c.language), c.file);
    }

    // the language the player chose wins over the device's
    set(keys::choicedLanguage, true);
    set(keys::currentLanguage, Language::French);
    // The device still says "en", so the French file can only come from the two settings.
    EXPECT_EQ(TutorialTexts::load().file(), "levelsGame/levels/FRFIRSTtalking.xml");
}

TEST_F(TutorialTextsTest, TheDefaultFileGivesEachSlotItsPlaceAndSize) {
    const TutorialTexts texts = TutorialTexts::load(Language::English);
    for (int slot = 1; slot <= TutorialTexts::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const TutorialText* text = texts.text(slot);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->talking, std::string("T").append(std::to_string(slot))); // the row numbered 0 is no slot
        // The numbers follow from the slot, so a row put in the wrong slot shows up: slot 3 must
        // give 30, -60 and 23.
        EXPECT_EQ(text->pointx, 10 * slot);
        EXPECT_EQ(text->pointy, -20 * slot);
        EXPECT_EQ(text->size, 20 + slot);
    }
    EXPECT_EQ(texts.text(0), nullptr);
    EXPECT_EQ(texts.text(10), nullptr);
}

TEST_F(TutorialTextsTest, AHalfTranslatedFileBorrowsTheEnglishTextAndNamesWhatItLacks) {
    stage::LogCapture log;
    const TutorialTexts texts = TutorialTexts::load(Language::French);
    ASSERT_NE(texts.text(1), nullptr);
    EXPECT_EQ(texts.text(1)->talking, "FR1");
    // Of the two rows for text 3 the later one counts.
    EXPECT_EQ(texts.text(3)->talking, "FR3 later");
    EXPECT_EQ(texts.text(3)->size, 31);
    ASSERT_NE(texts.text(5), nullptr);
    EXPECT_EQ(texts.text(5)->talking, "T5");
    // The size that stands in is not the English one, which would be 20 + 9 = 29.
    EXPECT_EQ(texts.text(9)->size, 28);
    EXPECT_EQ(log.count("levelsGame/levels/FRFIRSTtalking.xml: no text 5 (key \"number\"); the English text stands in"), 1);
    EXPECT_EQ(log.count("key \"size\""), 2); // missing, and then what stands in
}

TEST_F(TutorialTextsTest, WithoutAnyFileEverySlotIsEmptyAndNamed) {
    stage::Assets::shared().clear();
    stage::LogCapture log;
    const TutorialTexts texts = TutorialTexts::load(Language::English);
    for (int slot = 1; slot <= TutorialTexts::kSlots; ++slot)
        EXPECT_EQ(texts.text(slot), nullptr);
    // The searched text stops before the slot number, so it matches the line of each of the nine
    // slots.
    EXPECT_EQ(log.count("levelsGame/levels/FIRSTtalking.xml: no text"), 9);
}

} // namespace
