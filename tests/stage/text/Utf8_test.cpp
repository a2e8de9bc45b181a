/*
 * Checks UTF-8 counting, decoding and encoding against hand-written byte strings and against each
 * other. The decoder yields a list of entries, each with a code point and the offset and size of
 * the bytes it came from, and the encoder's output is fed back through it. Malformed bytes must
 * still be covered by entries.
 */
#include "stage/text/Utf8.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

struct LengthCase {
    const char* text;
    std::size_t characters;
};

TEST(Utf8Test, LengthCountsCodePointsNotBytes) {
    const LengthCase cases[] = {
        {"", 0},
        {"Hello, world", 12},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6}, // Привет
        {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},                         // 你好
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", 5},         // مرحبا
        {"\xF0\x9F\x98\x80!", 2},                                // emoji, four bytes
        {"a\xE4\xBD", 2},                                        // cut short
        {"\xC3\xA9t\xC3\xA9", 3},                                // été
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(utf8Length(c.text), c.characters) << c.text;
    }
}

TEST(Utf8Test, DecodeNeverStallsOnMalformedInput) {
    // The literal is split before b and c because both are hex digits and would otherwise be read
    // as part of the hex escape before them.
    const std::string bad = "a\xE4\xBD"
                            "b\xFF\xC0\xAF"
                            "c\xED\xA0\x80";
    const auto chars = utf8Decode(bad);
    std::size_t covered = 0;
    for (const Utf8Char& ch : chars) {
        // An entry must start where the last one ended, so the sizes add up to all 11 bytes with
        // no gap or overlap.
        EXPECT_EQ(ch.offset, covered);
        EXPECT_GE(ch.size, 1u);
        covered += ch.size;
    }
    EXPECT_EQ(covered, bad.size());
    EXPECT_EQ(chars.front().codePoint, U'a');
    EXPECT_EQ(chars[1].codePoint, char32_t{0xFFFD}); // truncated three-byte sequence
    // Overlong "/" and an encoded surrogate are rejected, not decoded.
    for (const Utf8Char& ch : chars) {
        EXPECT_NE(ch.codePoint, U'/');
        EXPECT_FALSE(ch.codePoint >= 0xD800 && ch.codePoint <= 0xDFFF);
    }
}

TEST(Utf8Test, AppendRoundTripsThroughDecode) {
    // These encode to 1, 2, 2, 3 and 4 bytes, so every UTF-8 length is tried.
    const char32_t points[] = {U'A', 0xE9, 0x0645, 0x4F60, 0x1F600};
    std::string text;
    for (char32_t cp : points) {
        utf8Append(text, cp);
    }
    const auto chars = utf8Decode(text);
    ASSERT_EQ(chars.size(), std::size(points));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i].codePoint, points[i]);
    }
    EXPECT_EQ(utf8Length(text), std::size(points));
}

} // namespace
} // namespace stage
