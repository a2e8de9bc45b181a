/*
 * Runs the start-up language choice against a cleared settings store and an overridden device
 * language, then checks the stored number, the file paths built from it and the text direction.
 * Each table row prepares the store, calls Loading::setLanguage once per simulated start and reads
 * the result back through keys and Language. The store and the device override are process-wide,
 * so the fixture resets them around the tests.
 */
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/app/Loading.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct LanguageCase {
    const char* what;
    bool chosen;                      // "choicedLanguage" before the first start
    std::optional<int> stored;        // "currentLanguage" before the first start
    std::vector<const char*> devices; // device language at each start, in order
    int expectStored;
    const char* expectCode;
    bool expectRightToLeft;
};

class LanguageRule : public ::testing::Test {
  protected:
    void SetUp() override { stage::Settings::shared().clear(); }
    void TearDown() override {
        stage::Settings::shared().clear();
        stage::DeviceLanguage::clearOverride();
    }
};

TEST_F(LanguageRule, StartsStoreTheDeviceLanguageUntilOneIsChosen) {
    const LanguageCase cases[] = {
        {"a Portuguese device leaves the number unwritten; English files",
         false,
         std::nullopt,
         {"pt"},
         0,
         "EN",
         false},
        {"chosen Arabic stays right to left on an English device", true, 10, {"en"}, 10, "AE", true},
        {"French, then Italian at the next start", false, std::nullopt, {"fr", "it"}, 6, "IT", false},
        {"a chosen language ignores the device", true, 3, {"ja", "ru"}, 3, "DE", false},
        {"a chosen number outside 1..10 reads English files", true, 0, {"de"}, 0, "EN", false},
        {"an unsupported device keeps the old number; files follow the device",
         false,
         std::nullopt,
         {"it", "nl"},
         6,
         "EN",
         false},
        {"Arabic from the device mirrors too", false, std::nullopt, {"ar_EG.UTF-8"}, 10, "AE", true},
        {"every supported device language",
         false,
         std::nullopt,
         {"zh", "en", "de", "ja", "fr", "it", "ko", "ru", "es"},
         9,
         "ESP",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one store, so without this a number or a chosen flag from the previous
        // row would carry over into the next.
        stage::Settings::shared().clear();
        if (c.chosen)
            set(keys::choicedLanguage, true);
        if (c.stored)
            set(keys::currentLanguage, *c.stored);
        // One pass is one start of the game. With {"it", "nl"} the first pass stores 6; the second
        // leaves that 6 in place while the files fall back to EN.
        for (const char* device : c.devices) {
            stage::DeviceLanguage::setOverride(device);
            Loading::setLanguage();
        }
        EXPECT_EQ(get(keys::currentLanguage), c.expectStored);
        EXPECT_EQ(Language::summaryFile(), "levelsGame/levels/" + std::string(c.expectCode) + "summary.xml");
        EXPECT_EQ(Language::dialogueFile(3),
                  "levelsGame/talking/" + std::string(c.expectCode) + "/npc03.xml");
        EXPECT_EQ(Language::isRightToLeft(), c.expectRightToLeft);
    }
}

TEST_F(LanguageRule, NumbersMapToTheirCodesAndEverythingElseToEnglish) {
    // The index is the language number. 0 and 11 are the neighbours just outside 1 to 10, so they
    // must give EN, as -1 does below.
    const char* codes[] = {"EN", "CN", "EN", "DE", "JP", "FR", "IT", "KR", "RU", "ESP", "AE", "EN"};
    for (int number = 0; number <= 11; ++number)
        EXPECT_EQ(Language::code(number), codes[number]) << number;
    EXPECT_EQ(Language::code(-1), "EN");
    // With the language passed in, the stored number plays no part: the store is empty here and
    // the path still uses KR.
    EXPECT_EQ(Language::dialogueFile(12, Language::Korean), "levelsGame/talking/KR/npc12.xml");
}

} // namespace
