/*
 * Checks that formatKey builds the same text as printf for the key and file name patterns in the
 * table.
 */
#include "stage/storage/KeyFormat.h"

#include <gtest/gtest.h>

using namespace stage;

TEST(KeyFormat, WritesKeysExactlyAsPrintf) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // The width in %02d counts the minus sign and is only a minimum: -1 already fills it, and 123
    // is not cut. Both std::string and C strings are accepted for %s.
    const Case cases[] = {
        {formatKey("lv%02dCh%02dCo%02d", 1, 3, 7), "lv01Ch03Co07"},
        {formatKey("lv%02dCh%02dCo%02d", 2, -15, 0), "lv02Ch-15Co00"},
        {formatKey("lv%02dCh%02dCo%02d", 3, -1, 12), "lv03Ch-1Co12"},
        {formatKey("lv%02dCh%02dCo%02d", 4, 10, 123), "lv04Ch10Co123"},
        {formatKey("Fnish%02d", 40), "Fnish40"},
        {formatKey("Fnish%02d", 10 * 1 + 1 - 10), "Fnish01"},
        {formatKey("hideLevel%02dChapter%02d", 3, -28 + 100), "hideLevel03Chapter72"},
        {formatKey("npc%02ddialog%02d", 1, 101), "npc01dialog101"},
        {formatKey("Level%02dMP", 5), "Level05MP"},
        {formatKey("levelsGame/talking/%s/npc%02d.xml", std::string("ESP"), 0),
         "levelsGame/talking/ESP/npc00.xml"},
        {formatKey("stand%02d.png", 1), "stand01.png"},
        {formatKey("%.2f%%", 0.5), "0.50%"},
        {formatKey("FirstPlay"), "FirstPlay"},
        {formatKey("%d", INT32_MIN), "-2147483648"},
        {formatKey("%s", std::string(300, 'k').c_str()), nullptr},
    };
    for (const Case& c : cases) {
        // A null expectation marks the row with 300 characters, which checks that long results are
        // not cut off at some buffer size.
        if (c.expected)
            EXPECT_EQ(c.got, c.expected);
        else
            EXPECT_EQ(c.got, std::string(300, 'k'));
    }
}
