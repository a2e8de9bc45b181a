#include "stage/util/NumberText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using stage::parseWholeNumber;

// One rule for every number the game reads from text (stored settings, property lists, the command
// line): the whole text, decimal, no sign but '-', in range.
TEST(NumberTextTest, WholeTextOnly) {
    struct Case {
        const char* text;
        bool asInt;
        bool asReal;
    };
    const Case cases[] = {
        {"0", true, true},           {"-15", true, true},  {"2147483647", true, true},
        {"2147483648", false, true}, {"1.5", false, true}, {"-0.25", false, true},
        {"1e3", false, true},        {"", false, false},   {" 5", false, false},
        {"5 ", false, false},        {"+5", false, false}, {"5x", false, false},
        {"0x10", false, false},      {"-", false, false},  {"1,5", false, false},
    };
    for (const Case& c : cases) {
        std::int32_t i = 0;
        double d = 0;
        float f = 0;
        EXPECT_EQ(parseWholeNumber(c.text, i), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(parseWholeNumber(c.text, d), c.asReal) << '"' << c.text << '"';
        EXPECT_EQ(parseWholeNumber(c.text, f), c.asReal) << '"' << c.text << '"';
    }
    std::int64_t big = 0;
    EXPECT_TRUE(parseWholeNumber("9007199254740993", big));
    EXPECT_EQ(big, 9007199254740993LL);
    float f = 0;
    EXPECT_TRUE(parseWholeNumber("0.1", f));
    EXPECT_EQ(f, 0.1f); // correctly rounded, as the store writes it
}
