#include "game/core/Keys.h"
#include "stage/storage/Settings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct FormatCase {
    std::string made;
    const char* expected;
};

TEST(Keys, NumberedKeysAreWrittenAsPrintfWritesThem) {
    const FormatCase cases[] = {
        {keys::coin(1, 3, 7).name, "lv01Ch03Co07"},
        // a hidden chapter's minus sign stays inside the two-digit field
        {keys::coin(2, -15, 0).name, "lv02Ch-15Co00"},
        {keys::coin(3, -1, 12).name, "lv03Ch-1Co12"},
        {keys::coin(4, 10, 100).name, "lv04Ch10Co100"},
        {keys::finish(7).name, "Fnish07"},
        {keys::finish(40).name, "Fnish40"},
        {keys::levelMP(1).name, "Level01MP"},
        {keys::levelMP(5).name, "Level05MP"},
        {keys::npcDialog(3, 1).name, "npc03dialog01"},
        {keys::npcDialog(12, 10).name, "npc12dialog10"},
        {keys::oneTimeNpcDialog(7, 2).name, "OneTimeNpc07Dialog02"},
        // the hidden-chapter key adds 100 to the chapter so no minus sign appears
        {keys::hideLevelChapter(1, -2).name, "hideLevel01Chapter98"},
        {keys::hideLevelChapter(2, -15).name, "hideLevel02Chapter85"},
        {keys::hideLevelChapter(3, -28).name, "hideLevel03Chapter72"},
        {keys::hideLevelChapter(1, 3).name, "hideLevel01Chapter103"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.made, c.expected);
}

class KeysStore : public ::testing::Test {
  protected:
    void SetUp() override { stage::Settings::shared().clear(); }
    void TearDown() override { stage::Settings::shared().clear(); }
};

TEST_F(KeysStore, ReadsGoToTheStoreAtEachCall) {
    auto& store = stage::Settings::shared();
    EXPECT_FALSE(get(keys::FirstPlay));
    EXPECT_EQ(get(keys::currentLanguage), 0);
    EXPECT_EQ(get(keys::particleSpeed), 0.0f);

    // another writer changes the store behind the game's back: the next read sees it
    store.setBool("FirstPlay", true);
    store.setInt("currentLanguage", 5);
    store.setBool("lv02Ch-15Co00", true);
    EXPECT_TRUE(get(keys::FirstPlay));
    EXPECT_EQ(get(keys::currentLanguage), 5);
    EXPECT_TRUE(get(keys::coin(2, -15, 0)));

    set(keys::currentLanguage, 10);
    set(keys::hideLevelChapter(1, -2), true);
    set(keys::flag("highTower"), true);
    EXPECT_EQ(store.getInt("currentLanguage"), 10);
    EXPECT_TRUE(store.getBool("hideLevel01Chapter98"));
    EXPECT_TRUE(get(keys::highTower)); // a flag named by content is the same key as the table's
}

TEST_F(KeysStore, UnwrittenFloatMultipliersStandForTheirDefaults) {
    EXPECT_EQ(getOr(keys::particleSpeed, 1.0f), 1.0f);
    EXPECT_EQ(getOr(keys::particleFireRange, 0.5f), 0.5f);
    set(keys::particleJump, 1.4f);
    EXPECT_EQ(getOr(keys::particleJump, 1.0f), 1.4f);
}

} // namespace
