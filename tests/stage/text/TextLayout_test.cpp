/*
 * Checks text layout from measuring and wrapping, through mixed reading directions and the choice
 * of fonts, to the final pixels. A test builds a layout from a string and a style, then reads its
 * lines, each of which holds a range of source characters and a list of runs placed from left to
 * right. Two helpers turn lines back into text, one from the runs and one from the character
 * ranges, which separates what is shown from what was consumed. Many expectations compare the
 * layout with its own metrics or with a second layout, so they depend little on exact glyph
 * widths.
 */
#include "stage/text/TextLayout.h"
#include "stage/text/Utf8.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <string>

namespace stage {
namespace {

// A width or height of 0 means no limit in that direction, so style(36) measures text on unwrapped
// lines.
TextStyle style(float size, float width = 0, float height = 0, TextHAlignment h = TextHAlignment::Left,
                TextVAlignment v = TextVAlignment::Top) {
    TextStyle s;
    s.fontSize = size;
    s.width = width;
    s.height = height;
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

// Joins the runs in stored order, which is their order on screen from left to right. For text of
// mixed direction that is not the reading order, and spaces dropped at a line break are missing.
std::string lineText(const TextLine& line) {
    std::string out;
    for (const TextRun& run : line.runs) {
        out += run.text;
    }
    return out;
}

// The text of every line, trailing spaces of the lines included, gives back the source text.
std::string joinLogical(const std::string& text, const TextLayout& layout) {
    // firstChar and charCount count decoded characters, not bytes. The decoded list gives the byte
    // offset and size of each character, so the original bytes can be copied. The tests use this
    // only on texts without newlines.
    const auto chars = utf8Decode(text);
    std::string out;
    for (const TextLine& line : layout.lines()) {
        for (std::size_t i = line.firstChar; i < line.firstChar + line.charCount; ++i) {
            out.append(text, chars[i].offset, chars[i].size);
        }
    }
    return out;
}

const std::string kEnglish30 = "The quick brown fox jumps over"; // 30 characters
const std::string kArabic =
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7"
    "\xD9\x84\xD9\x85"; // مرحبا بالعالم
const std::string kChinese =
    "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82\xE8\xBF"
    "\x99\xE6\x98\xAF\xE4\xB8\x80\xE4\xB8\xAA\xE5\xBE\x88\xE9\x95\xBF\xE7\x9A\x84\xE5"
    "\x8F\xA5\xE5\xAD\x90\xEF\xBC\x8C\xE9\x9C\x80\xE8\xA6\x81\xE6\x8D\xA2\xE8\xA1\x8C"
    "\xE3\x80\x82"; // 你好，世界。这是一个很长的句子，需要换行。

TEST(TextLayoutTest, MeasuresRealGlyphsAndStaysOnOneLineWhenUnbounded) {
    const TextLayout layout = TextLayout::build(kEnglish30, style(36));
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(layout.width(), layout.textWidth());
    EXPECT_EQ(layout.height(), layout.lineHeight());
    // 30 proportional glyphs at 36 units: far from zero, far from 30 full ems.
    EXPECT_GT(layout.textWidth(), 30 * 36 / 3);
    // The two bounds are 360 and 1080 units: a third of an em and a full em for each of the 30
    // characters.
    EXPECT_LT(layout.textWidth(), 30 * 36);
    EXPECT_GE(layout.lineHeight(), 36);

    const TextLayout longer = TextLayout::build(kEnglish30 + " the lazy dog", style(36));
    EXPECT_GT(longer.textWidth(), layout.textWidth());
    const TextLayout bigger = TextLayout::build(kEnglish30, style(72));
    // Double the font size should double the width. A tenth of the smaller width is allowed for
    // glyph metrics that do not scale exactly.
    EXPECT_NEAR(bigger.textWidth(), 2 * layout.textWidth(), layout.textWidth() / 10);
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "Climb the moving platforms and reach the light above the valley before dusk";
    for (float width : {200.f, 274.f, 403.f, 576.f}) {
        // Adds the width being tried to the message of any failure inside the loop.
        SCOPED_TRACE(width);
        const TextLayout layout = TextLayout::build(text, style(36, width));
        ASSERT_GT(layout.lines().size(), 1u);
        // With a width set, the layout reports the width of the box even when every line is
        // shorter.
        EXPECT_EQ(layout.width(), width);
        EXPECT_EQ(layout.height(), static_cast<float>(layout.lines().size() * layout.lineHeight()));
        EXPECT_EQ(joinLogical(text, layout), text);
        const auto chars = utf8Decode(text);
        for (const TextLine& line : layout.lines()) {
            EXPECT_LE(line.width, width);
            const std::string shown = lineText(line);
            EXPECT_NE(shown.back(), ' ');
            // A line only ends where a word ends.
            const std::size_t end = line.firstChar + line.charCount;
            // The space at a break belongs to the line's character range but not to its runs or
            // its width. So the last character of the range is a space although the shown text
            // does not end in one. The last line ends with the text itself and is left out.
            if (end < chars.size()) {
                EXPECT_EQ(chars[end - 1].codePoint, U' ') << shown;
            }
        }
        // Greedy: the next word would not have fitted on the line before it.
        for (std::size_t i = 0; i + 1 < layout.lines().size(); ++i) {
            const TextLine& line = layout.lines()[i];
            const TextLine& next = layout.lines()[i + 1];
            // If the next line holds a single word, find returns npos and substr takes the whole
            // line.
            std::string firstWord = lineText(next).substr(0, lineText(next).find(' '));
            // Sets the line and the following word side by side with no width limit. The result
            // has to be wider than the box, or the word should have stayed on the line above.
            const TextLayout joined = TextLayout::build(lineText(line) + " " + firstWord, style(36));
            EXPECT_GT(joined.textWidth(), width);
        }
    }
}

TEST(TextLayoutTest, NewLinesBreakAndAWordWiderThanTheBoxIsCut) {
    // "\r\n" is one break and the "\n" after it ends an empty line, which gives "one", "two", an
    // empty line and "three". The carriage return must not show up in the text of the second line.
    const TextLayout lines = TextLayout::build("one\ntwo\r\n\nthree", style(24));
    ASSERT_EQ(lines.lines().size(), 4u);
    EXPECT_EQ(lineText(lines.lines()[1]), "two");
    EXPECT_TRUE(lines.lines()[2].runs.empty());
    // The empty line has no runs but still takes a full line height.
    EXPECT_EQ(lines.height(), 4.f * lines.lineHeight());

    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
    // The word has no space to break at, so it is cut wherever the box is full. Joining the pieces
    // must give the word back with no letter lost and no hyphen added.
    const TextLayout cut = TextLayout::build(word, style(36, 150));
    ASSERT_GT(cut.lines().size(), 2u);
    std::string joined;
    for (const TextLine& line : cut.lines()) {
        EXPECT_LE(line.width, 150);
        EXPECT_FALSE(line.runs.empty());
        joined += lineText(line);
    }
    EXPECT_EQ(joined, word);
}

TEST(TextLayoutTest, AlignsLinesAndBlockInTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    // Three pairs are enough to use each horizontal and each vertical alignment once.
    const Case cases[] = {{TextHAlignment::Left, TextVAlignment::Top},
                          {TextHAlignment::Center, TextVAlignment::Center},
                          {TextHAlignment::Right, TextVAlignment::Bottom}};
    for (const Case& c : cases) {
        const TextLayout layout =
            TextLayout::build("A short line\nand a much longer second line", style(24, 500, 300, c.h, c.v));
        ASSERT_EQ(layout.lines().size(), 2u);
        EXPECT_EQ(layout.width(), 500);
        EXPECT_EQ(layout.height(), 300);
        const int block = layout.textHeight();
        // The two lines move as one block. If the block were 60 high, its top would be at 0, 120
        // or 240 in the box of 300.
        const int expectedTop = c.v == TextVAlignment::Top      ? 0
                                : c.v == TextVAlignment::Center ? (300 - block) / 2
                                                                : 300 - block;
        EXPECT_EQ(layout.lines()[0].y, expectedTop);
        EXPECT_EQ(layout.lines()[1].y, expectedTop + layout.lineHeight());
        for (const TextLine& line : layout.lines()) {
            // Each line is placed by its own width: one of 100 units would start at 0, 200 or 400
            // in the box of 500.
            const int expectedX = c.h == TextHAlignment::Left     ? 0
                                  : c.h == TextHAlignment::Center ? (500 - line.width) / 2
                                                                  : 500 - line.width;
            EXPECT_EQ(line.x, expectedX);
        }
    }
    // Without a box, lines align within the widest one.
    const TextLayout free = TextLayout::build("ab\nabcdefgh", style(24, 0, 0, TextHAlignment::Right));
    // The widest line fills the block, so the right edge of the short line must meet that line's
    // width.
    EXPECT_EQ(free.lines()[0].x + free.lines()[0].width, free.lines()[1].width);
}

TEST(TextLayoutTest, ArabicRunsRightToLeftAndNumbersKeepTheirOrder) {
    const TextLayout arabic = TextLayout::build(kArabic, style(36));
    ASSERT_EQ(arabic.lines().size(), 1u);
    const TextLine& line = arabic.lines()[0];
    EXPECT_TRUE(line.rightToLeft);
    // The text is two words, so a single run also shows that the space between them takes the
    // direction of the letters around it.
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_TRUE(line.runs[0].rightToLeft);
    EXPECT_EQ(line.runs[0].script, Script::Arabic);

    // Arabic first, then "12 abc": the paragraph reads right to left, so the Latin part sits at the
    // left end, itself left to right, and the Arabic at the right end.
    const TextLayout mixed = TextLayout::build(kArabic + " 12 abc", style(36));
    const TextLine& m = mixed.lines()[0];
    EXPECT_TRUE(m.rightToLeft);
    ASSERT_GE(m.runs.size(), 2u);
    // Runs are stored from left to right on screen, so in a right-to-left paragraph the last one
    // holds the text that is read first.
    EXPECT_TRUE(m.runs.back().rightToLeft);
    EXPECT_NE(m.runs.back().text.find("\xD9\x85"), std::string::npos);
    // The number and the Latin word may come as separate runs, so they are joined before the
    // comparison. Only the first six characters are compared, which leaves out a space next to the
    // Arabic.
    std::string leftPart;
    for (std::size_t i = 0; i + 1 < m.runs.size(); ++i) {
        EXPECT_FALSE(m.runs[i].rightToLeft);
        leftPart += m.runs[i].text;
    }
    EXPECT_EQ(leftPart.substr(0, 6), "12 abc");
    // Each run starts exactly where the one before it ends, with no gap or overlap.
    for (std::size_t i = 1; i < m.runs.size(); ++i) {
        EXPECT_EQ(m.runs[i].x, m.runs[i - 1].x + m.runs[i - 1].width);
    }

    // English first: left-to-right paragraph, the Arabic word stays one right-to-left run after it.
    const TextLayout ltr = TextLayout::build("Hello " + kArabic, style(36));
    EXPECT_FALSE(ltr.lines()[0].rightToLeft);
    // Five characters are enough: the space after "Hello" is left out of the comparison.
    EXPECT_EQ(ltr.lines()[0].runs.front().text.substr(0, 5), "Hello");
    EXPECT_TRUE(ltr.lines()[0].runs.back().rightToLeft);
}

TEST(TextLayoutTest, ArabicWrapsAtSpacesAndKeepsLogicalLineOrder) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += (i ? " " : "") + kArabic;
    }
    const TextLayout layout = TextLayout::build(text, style(36, 300, 0, TextHAlignment::Right));
    ASSERT_GT(layout.lines().size(), 1u);
    // Lines are stored in reading order even though each is drawn from right to left, so their
    // character ranges still add up to the source text.
    EXPECT_EQ(joinLogical(text, layout), text);
    for (const TextLine& line : layout.lines()) {
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_LE(line.width, 300);
        EXPECT_EQ(line.x + line.width, 300);
    }
}

TEST(TextLayoutTest, ChineseAndJapaneseWrapBetweenCharactersButNotBeforeClosingMarks) {
    const TextLayout zh = TextLayout::build(kChinese, style(36, 300));
    ASSERT_GE(zh.lines().size(), 2u);
    EXPECT_EQ(joinLogical(kChinese, zh), kChinese);
    const auto chars = utf8Decode(kChinese);
    for (const TextLine& line : zh.lines()) {
        EXPECT_LE(line.width, 300);
        // Compares addresses to pick out the last line, which may be short because the text simply
        // ends there.
        if (&line != &zh.lines().back()) {
            // At 36 units each, eight characters fill 288 of the 300. A line that gives one up to
            // keep it with a following stop is still 252 wide, above the limit of 228.
            EXPECT_GT(line.width, 300 - 2 * 36) << "a line breaks early only to keep a stop with its text";
        }
        const char32_t first = chars[line.firstChar].codePoint;
        EXPECT_NE(first, char32_t{0xFF0C}); // ，
        EXPECT_NE(first, char32_t{0x3002}); // 。
    }
    // Ideographs come from the CJK face: a full em each, whatever the primary family.
    EXPECT_EQ(TextLayout::build("\xE4\xBD\xA0\xE5\xA5\xBD", style(36)).textWidth(), 72);

    // Japanese: small kana and the long-vowel mark never open a line.
    const std::string ja = "\xE3\x81\xA1\xE3\x82\x87\xE3\x81\xA3\xE3\x81\xA8\xE3\x83\x9E\xE3\x83\xBC\xE3\x82"
                           "\xB1\xE3\x83\x83\xE3\x83\x88\xE3\x81\xB8"; // ちょっとマーケットへ
    const auto jaChars = utf8Decode(ja);
    // At a full em each, these widths hold three, four, five and six characters, so the breaks
    // fall in different places. At 190, for example, the sixth character is the long-vowel mark,
    // where no line may start.
    for (float width : {110.f, 150.f, 190.f, 230.f}) {
        const TextLayout layout = TextLayout::build(ja, style(36, width));
        EXPECT_EQ(joinLogical(ja, layout), ja);
        // Starts at the second line, since the first begins with the text and not at a break.
        for (std::size_t i = 1; i < layout.lines().size(); ++i) {
            const char32_t first = jaChars[layout.lines()[i].firstChar].codePoint;
            EXPECT_FALSE(isNoBreakBefore(first)) << "width " << width << " line " << i;
        }
    }
}

TEST(TextLayoutTest, EveryLanguageOfTheGameFindsGlyphs) {
    // Some literals are split because a hex escape takes in every hex digit that follows: an "e"
    // or "a" straight after the escape would become part of it.
    const char* samples[] = {
        "\xE4\xBD\xA0\xE5\xA5\xBD", // Chinese
        "Hello",                    // English
        "Gr\xC3\xBC\xC3\x9F"
        "e",                                                            // German
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", // Japanese
        "\xC3\x89t\xC3\xA9",                                            // French
        "Citt\xC3\xA0",                                                 // Italian
        "\xEC\x95\x88\xEB\x85\x95",                                     // Korean
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",             // Russian
        "Espa\xC3\xB1"
        "a",                                        // Spanish
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", // Arabic
    };
    for (const char* text : samples) {
        const TextLayout layout = TextLayout::build(text, style(30));
        ASSERT_EQ(layout.lines().size(), 1u) << text;
        int w = 0;
        int h = 0;
        const auto pixels = layout.rasterize(w, h);
        int ink = 0;
        // Starts at byte 3 and steps by 4 to visit only the alpha of each RGBA pixel.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            ink += pixels[i] > 128;
        }
        for (const TextRun& run : layout.lines()[0].runs) {
            for (const auto& ch : utf8Decode(run.text)) {
                // Ink alone proves little, since a font may draw a box for a character it lacks.
                // So the font chosen for each run is asked whether it has every character in it.
                EXPECT_NE(TTF_GlyphIsProvided32(run.font, ch.codePoint), 0) << text;
            }
        }
        EXPECT_GT(ink, 30) << text;
    }
}

TEST(TextLayoutTest, BadInputStillLaysOut) {
    // The bytes FF and C0 never occur in valid UTF-8, and the last two bytes are a three-byte
    // character without its end. The layout must still keep everything on one line with a width.
    const TextLayout malformed = TextLayout::build("ab\xFF\xC0"
                                                   "cd\xE4\xBD",
                                                   style(24));
    EXPECT_EQ(malformed.lines().size(), 1u);
    EXPECT_GT(malformed.textWidth(), 0);

    TextStyle unknown = style(24);
    // A family that cannot be found must fall back to one that can still measure the text.
    unknown.fontName = "No Such Family At All";
    EXPECT_GT(TextLayout::build("Hello", unknown).textWidth(), 0);

    const TextLayout empty = TextLayout::build("", style(24));
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    // Both start at -1 so that the check on the width below also proves rasterize writes it when
    // there is nothing to draw.
    int w = -1;
    int h = -1;
    EXPECT_TRUE(empty.rasterize(w, h).empty());
    EXPECT_EQ(w, 0);

    EXPECT_EQ(TextLayout::build("x", style(0)).lines().size(), 1u);
}

TEST(TextLayoutTest, FontFilesAreLookedUpOncePerFamily) {
    // A library of its own, so that fonts already looked up by other tests do not change the
    // count.
    FontLibrary fonts;
    // Latin, Chinese and Arabic together make the first build look up the families for all three
    // scripts.
    TextLayout::build("Hello \xE4\xBD\xA0 \xD9\x85", style(24), fonts);
    const int first = fonts.lookupCount();
    EXPECT_GT(first, 0);
    for (int i = 0; i < 5; ++i) {
        // The same scripts at sizes 24 to 28: neither new characters nor a new size may cause
        // another lookup.
        TextLayout::build("Hello again \xE4\xBD\xA0\xE5\xA5\xBD \xD9\x85\xD8\xB1", style(24 + i), fonts);
    }
    EXPECT_EQ(fonts.lookupCount(), first);
    const FontFace* arial = fonts.findFace("Arial");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(fonts.findFace("Arial"), arial);
}

// Ink per column band of a rasterised layout, for probing where glyphs landed.
struct InkProfile {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Index of the alpha byte in RGBA rows: with a width of 200, pixel (5, 2) is at (2 * 200 + 5)
    // * 4 + 3 = 1623. Nothing checks the range, so x and y must lie inside the image.
    int alpha(int x, int y) const { return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    // Rows with ink between columns [x0, x1).
    int inkRows(int x0, int x1) const {
        int rows = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (alpha(x, y) > 128) {
                    ++rows;
                    // One pixel is enough; leaving the loop here counts the row once however much
                    // ink it has.
                    break;
                }
            }
        }
        return rows;
    }
    // The same count with the axes swapped: columns in [x0, x1) that have ink at any height.
    int inkColumns(int x0, int x1) const {
        int cols = 0;
        for (int x = x0; x < x1; ++x) {
            for (int y = 0; y < height; ++y) {
                if (alpha(x, y) > 128) {
                    ++cols;
                    break;
                }
            }
        }
        return cols;
    }
};

// rasterize returns the pixels and sets the width and height through its arguments, so one call
// fills the whole profile.
InkProfile profile(const TextLayout& layout) {
    InkProfile p;
    p.pixels = layout.rasterize(p.width, p.height);
    return p;
}

TEST(TextLayoutTest, RasterPutsInkWhereTheLayoutSaysAndRightToLeftStartsAtTheRight) {
    // Left and right alignment of one narrow glyph in a wide box.
    const InkProfile left = profile(TextLayout::build("I", style(40, 200, 60, TextHAlignment::Left)));
    const InkProfile right = profile(TextLayout::build("I", style(40, 200, 60, TextHAlignment::Right)));
    ASSERT_EQ(left.width, 200);
    ASSERT_EQ(left.height, 60);
    // A 40-unit "I" is expected within 40 columns of the edge it is aligned to, which leaves the
    // other 160 empty.
    EXPECT_GT(left.inkColumns(0, 40), 0);
    EXPECT_EQ(left.inkColumns(40, 200), 0);
    EXPECT_EQ(right.inkColumns(0, 160), 0);
    EXPECT_GT(right.inkColumns(160, 200), 0);

    // Alef (a tall stroke) then a run of tatweels (a low line): read right to left, so the alef
    // must be drawn at the right end.
    const std::string alefThenLine = "\xD8\xA7 \xD9\x80\xD9\x80\xD9\x80\xD9\x80\xD9\x80\xD9\x80";
    const InkProfile rtl = profile(TextLayout::build(alefThenLine, style(48)));
    ASSERT_GT(rtl.width, 20);
    // Only the outer fifths are compared. The tall alef on the right must cover more than three
    // times as many rows as the low line on the left.
    const int band = rtl.width / 5;
    EXPECT_GT(rtl.inkRows(rtl.width - band, rtl.width), 3 * rtl.inkRows(0, band));
}

} // namespace
} // namespace stage
