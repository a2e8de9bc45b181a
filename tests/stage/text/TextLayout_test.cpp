/*
 * Lays out text in many scripts and checks where lines break, how runs are ordered and where the
 * ink lands. Most tests build a TextLayout from a string and a style, then compare its lines and
 * runs with the source text; the last ones rasterise it and probe the alpha channel. Two views of
 * a line are used side by side: its runs hold what is shown, in order from left to right, and its
 * character range points into the source text in reading order. Trailing spaces belong to the
 * range but not to the runs, and many checks depend on that difference.
 */
#include "stage/text/TextLayout.h"
#include "stage/text/Utf8.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stage {
namespace {

// Builds a style from the values a test cares about. A width or height of 0 means no limit in that
// direction.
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

// Joins the runs as they stand from left to right. For a line with right-to-left parts this is not
// the reading order; joinLogical gives that.
std::string lineText(const TextLine& line) {
    std::string out;
    for (const TextRun& run : line.runs) {
        out += run.text;
    }
    return out;
}

// The text of every line, trailing spaces of the lines included, gives back the source text.
std::string joinLogical(const std::string& text, const TextLayout& layout) {
    // Lines count in characters while the string is in bytes, so each character is copied through
    // its decoded offset and size. A character that was lost, doubled or moved between lines shows
    // up as a difference from the source.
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
    // Without a box the layout is exactly as large as its text: the widest line across and one
    // line height down.
    EXPECT_EQ(layout.width(), layout.textWidth());
    EXPECT_EQ(layout.height(), layout.lineHeight());
    // 30 proportional glyphs at 36 units: far from zero, far from 30 full ems.
    EXPECT_GT(layout.textWidth(), 30 * 36 / 3);
    EXPECT_LT(layout.textWidth(), 30 * 36);
    EXPECT_GE(layout.lineHeight(), 36);

    const TextLayout longer = TextLayout::build(kEnglish30 + " the lazy dog", style(36));
    EXPECT_GT(longer.textWidth(), layout.textWidth());
    const TextLayout bigger = TextLayout::build(kEnglish30, style(72));
    // Twice the size gives about twice the width. A tenth is allowed, since glyph widths at one
    // size are not exact multiples of those at another.
    EXPECT_NEAR(bigger.textWidth(), 2 * layout.textWidth(), layout.textWidth() / 10);
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "Climb the moving platforms and reach the light above the valley before dusk";
    for (float width : {200.f, 274.f, 403.f, 576.f}) {
        SCOPED_TRACE(width);
        const TextLayout layout = TextLayout::build(text, style(36, width));
        ASSERT_GT(layout.lines().size(), 1u);
        EXPECT_EQ(layout.width(), width);
        // The style sets no height, so the box grows with the number of lines.
        EXPECT_EQ(layout.height(), static_cast<float>(layout.lines().size() * layout.lineHeight()));
        EXPECT_EQ(joinLogical(text, layout), text);
        const auto chars = utf8Decode(text);
        for (const TextLine& line : layout.lines()) {
            EXPECT_LE(line.width, width);
            const std::string shown = lineText(line);
            // The space at a break is not drawn and does not count in the line's width. It stays
            // in the character range, which is why the check below finds it at end - 1.
            EXPECT_NE(shown.back(), ' ');
            // A line only ends where a word ends.
            const std::size_t end = line.firstChar + line.charCount;
            if (end < chars.size()) {
                EXPECT_EQ(chars[end - 1].codePoint, U' ') << shown;
            }
        }
        // Greedy: the next word would not have fitted on the line before it.
        for (std::size_t i = 0; i + 1 < layout.lines().size(); ++i) {
            const TextLine& line = layout.lines()[i];
            const TextLine& next = layout.lines()[i + 1];
            // When the next line is a single word, find returns npos and substr takes the whole
            // line.
            std::string firstWord = lineText(next).substr(0, lineText(next).find(' '));
            // Puts the next line's first word back on this line, with a space, and measures it
            // without a limit. If that fitted, the line was broken too early.
            const TextLayout joined = TextLayout::build(lineText(line) + " " + firstWord, style(36));
            EXPECT_GT(joined.textWidth(), width);
        }
    }
}

TEST(TextLayoutTest, NewLinesBreakAndAWordWiderThanTheBoxIsCut) {
    // "\r\n" counts as one break, and the "\n" after it leaves an empty third line. That line has
    // no runs but still takes a full line height.
    const TextLayout lines = TextLayout::build("one\ntwo\r\n\nthree", style(24));
    ASSERT_EQ(lines.lines().size(), 4u);
    EXPECT_EQ(lineText(lines.lines()[1]), "two");
    EXPECT_TRUE(lines.lines()[2].runs.empty());
    EXPECT_EQ(lines.height(), 4.f * lines.lineHeight());

    // Nothing in this word allows a break, so it is cut between letters wherever the width runs
    // out. The pieces joined again must give the word, so no hyphen or other mark may be added.
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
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
        // The lines move as one block. With a block height of 56 in the box of 300, the top is 0,
        // 122 or 244.
        const int expectedTop = c.v == TextVAlignment::Top      ? 0
                                : c.v == TextVAlignment::Center ? (300 - block) / 2
                                                                : 300 - block;
        EXPECT_EQ(layout.lines()[0].y, expectedTop);
        // The second line follows one line height below the first under each alignment.
        EXPECT_EQ(layout.lines()[1].y, expectedTop + layout.lineHeight());
        for (const TextLine& line : layout.lines()) {
            // Each line is aligned by its own width, not by that of the block: a line of 120 in
            // the box of 500 starts at 0, 190 or 380.
            const int expectedX = c.h == TextHAlignment::Left     ? 0
                                  : c.h == TextHAlignment::Center ? (500 - line.width) / 2
                                                                  : 500 - line.width;
            EXPECT_EQ(line.x, expectedX);
        }
    }
    // Without a box, lines align within the widest one.
    const TextLayout free = TextLayout::build("ab\nabcdefgh", style(24, 0, 0, TextHAlignment::Right));
    // The longer line sets the width here, so the short one is pushed right until their right ends
    // meet.
    EXPECT_EQ(free.lines()[0].x + free.lines()[0].width, free.lines()[1].width);
}

TEST(TextLayoutTest, ArabicRunsRightToLeftAndNumbersKeepTheirOrder) {
    const TextLayout arabic = TextLayout::build(kArabic, style(36));
    ASSERT_EQ(arabic.lines().size(), 1u);
    const TextLine& line = arabic.lines()[0];
    EXPECT_TRUE(line.rightToLeft);
    // Both words and the space between them form one run, because a space inside right-to-left
    // text does not split it.
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_TRUE(line.runs[0].rightToLeft);
    EXPECT_EQ(line.runs[0].script, Script::Arabic);

    // Arabic first, then "12 abc": the paragraph reads right to left, so the Latin part sits at the
    // left end, itself left to right, and the Arabic at the right end.
    const TextLayout mixed = TextLayout::build(kArabic + " 12 abc", style(36));
    // Runs are stored from left to right as drawn, so in this right-to-left paragraph the text
    // that comes first in the string is in the last run.
    const TextLine& m = mixed.lines()[0];
    EXPECT_TRUE(m.rightToLeft);
    ASSERT_GE(m.runs.size(), 2u);
    EXPECT_TRUE(m.runs.back().rightToLeft);
    EXPECT_NE(m.runs.back().text.find("\xD9\x85"), std::string::npos);
    std::string leftPart;
    // The left part may be split into several runs, so all but the last are joined before the
    // comparison.
    for (std::size_t i = 0; i + 1 < m.runs.size(); ++i) {
        EXPECT_FALSE(m.runs[i].rightToLeft);
        leftPart += m.runs[i].text;
    }
    EXPECT_EQ(leftPart.substr(0, 6), "12 abc");
    for (std::size_t i = 1; i < m.runs.size(); ++i) {
        // Runs touch without gap or overlap: one at x 0 with width 50 puts the next at x 50.
        EXPECT_EQ(m.runs[i].x, m.runs[i - 1].x + m.runs[i - 1].width);
    }

    // English first: left-to-right paragraph, the Arabic word stays one right-to-left run after it.
    const TextLayout ltr = TextLayout::build("Hello " + kArabic, style(36));
    EXPECT_FALSE(ltr.lines()[0].rightToLeft);
    // Only the first five characters are compared, as the run may also hold the space after the
    // word.
    EXPECT_EQ(ltr.lines()[0].runs.front().text.substr(0, 5), "Hello");
    EXPECT_TRUE(ltr.lines()[0].runs.back().rightToLeft);
}

TEST(TextLayoutTest, ArabicWrapsAtSpacesAndKeepsLogicalLineOrder) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        // Six copies with single spaces between them, and none at the start, so that the text is
        // long enough to wrap at 300.
        text += (i ? " " : "") + kArabic;
    }
    const TextLayout layout = TextLayout::build(text, style(36, 300, 0, TextHAlignment::Right));
    ASSERT_GT(layout.lines().size(), 1u);
    // Wrapping follows the reading order: the first line holds the start of the text, although
    // each line is drawn from right to left.
    EXPECT_EQ(joinLogical(text, layout), text);
    for (const TextLine& line : layout.lines()) {
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_LE(line.width, 300);
        // Each line ends exactly at the right edge. A space left at the break must not push it
        // away from there.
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
        if (&line != &zh.lines().back()) {
            // Eight ideographs of 36 fill 288 of the 300. When a stop would open the next line,
            // the character before it moves down too, which leaves 252, still above the limit of
            // 228. The last line is exempt, as it holds whatever remains.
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
    // These widths hold three, four, five and six full ems, so the breaks are tried at different
    // places in the word.
    for (float width : {110.f, 150.f, 190.f, 230.f}) {
        const TextLayout layout = TextLayout::build(ja, style(36, width));
        EXPECT_EQ(joinLogical(ja, layout), ja);
        // Starts at the second line, because the first one opens the text and no break comes
        // before it.
        for (std::size_t i = 1; i < layout.lines().size(); ++i) {
            const char32_t first = jaChars[layout.lines()[i].firstChar].codePoint;
            EXPECT_FALSE(isNoBreakBefore(first)) << "width " << width << " line " << i;
        }
    }
}

// Real lines of the game in each of its languages, in the widths they are shown at (speech bubbles'
// text blocks and the tutorial's 80 % of the screen), broken by that language's rules.
TEST(TextLayoutTest, EachLanguageBreaksItsOwnLinesByItsRules) {
    // Spaces means that a line may end only after a space. Korean belongs here too, so its words
    // stay whole. Ideographs means that a break may fall between characters, except before a
    // closing mark or inside a word's kana tail.
    enum class Rule { Spaces, Ideographs };
    // The widths are chosen per text so that each of them gives at least two lines, which the
    // checks below need.
    struct Case {
        const char* language;
        Rule rule;
        std::string text;
        std::vector<float> widths;
    };
    const std::vector<Case> cases = {
        {"EN", Rule::Spaces, "Press the big button and let go, and the stones will carry you up. Tap folk like me to chat!",
         {250, 353, 440, 681}},
        {"DE", Rule::Spaces,
         "Halt die gro\xC3\x9F" "e Taste, lass los, und die Steine tragen dich hinauf. Tipp Leute wie mich an, dann plaudern wir!",
         {250, 353, 440, 681}},
        {"RU", Rule::Spaces,
         "\xD0\x9C\xD0\xB8\xD0\xBC\xD0\xBE! \xD0\x9E\xD1\x82\xD0\xBF\xD1\x83\xD1\x81\xD1\x82\xD0\xB8 "
         "\xD0\xB2\xD1\x81\xD0\xBA\xD0\xBE\xD1\x80\xD0\xB5 \xD0\xBF\xD0\xBE\xD1\x81\xD0\xBB\xD0\xB5 "
         "\xC2\xAB\xD0\xA1\xD0\xB5\xD0\xB9\xD1\x87\xD0\xB0\xD1\x81!\xC2\xBB, \xD0\xBF\xD0\xBE\xD0\xBA\xD0\xB0 "
         "\xD0\xBD\xD0\xB0\xD0\xB4 \xD1\x82\xD0\xBE\xD0\xB1\xD0\xBE\xD0\xB9 \xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8C.",
         {250, 353, 440, 681}}, // Мимо! Отпусти вскоре после «Сейчас!», пока над тобой камень.
        {"KR", Rule::Spaces,
         "\xED\x81\xB0 \xEB\xB2\x84\xED\x8A\xBC\xEC\x9D\x84 \xEB\x88\x84\xEB\xA5\xB4\xEA\xB3\xA0 "
         "\xEC\x9E\x88\xEB\x8B\xA4\xEA\xB0\x80 \xEB\x96\xBC\xEB\xA9\xB4, \xEB\xB0\x9C\xED\x8C\x90\xEC\x9D\xB4 "
         "\xEB\x84\x88\xEB\xA5\xBC \xEC\x9C\x84\xEB\xA1\x9C \xEB\x8D\xB0\xEB\xA0\xA4\xEB\x8B\xA4\xEC\xA4\x84 "
         "\xEA\xB2\x8C\xEB\x8B\xA4.",
         {200, 253, 346, 440}}, // 큰 버튼을 누르고 있다가 떼면, 발판이 너를 위로 데려다줄 게다.
        {"KR", Rule::Spaces,
         "\xEC\xA7\x80\xEA\xB8\x88 \xEB\xB0\x98\xEC\xA7\x9D\xEC\x9D\xB4\xEB\x8A\x94 \xEB\x8F\x99\xEC\xA0\x84 "
         "\xED\x95\x9C \xEB\x8B\xA2\xEB\xA7\x8C \xEC\xA3\xBC\xEB\xA9\xB4",
         {150, 200, 253}}, // 지금 반짝이는 동전 한 닢만 주면
        {"JP", Rule::Ideographs,
         "\xE6\x97\xA9\xE3\x81\x99\xE3\x81\x8E\xE3\x81\x9F\xEF\xBC\x81\xE9\x9B\xA2\xE3\x81\x99\xE5\x89\x8D"
         "\xE3\x81\xAB\xE3\x80\x81\xE3\x82\x82\xE3\x81\x86\xE5\xB0\x91\xE3\x81\x97\xE9\x95\xB7\xE3\x81\x8F"
         "\xE6\x8A\xBC\xE3\x81\x95\xE3\x81\xAA\xE3\x81\x8D\xE3\x82\x83\xE3\x80\x82",
         {253, 290, 346}}, // 早すぎた！離す前に、もう少し長く押さなきゃ。
        {"JP", Rule::Ideographs,
         "\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\x9F\xEF\xBC\x81\xE6\x8A\xBC\xE3\x81\x97\xE3\x81\xA6\xE3\x80\x81"
         "\xE5\xBE\x85\xE3\x81\xA3\xE3\x81\xA6\xE3\x80\x81\xE9\x9B\xA2\xE3\x81\x99\xE3\x80\x82",
         {150, 200, 253, 300}}, // できた！押して、待って、離す。
        {"CN", Rule::Ideographs,
         "\xE6\x8C\x89\xE4\xBD\x8F\xE5\xA4\xA7\xE6\x8C\x89\xE9\x92\xAE\xEF\xBC\x8C\xE5\x86\x8D\xE6\x9D\xBE"
         "\xE5\xBC\x80\xEF\xBC\x8C\xE7\x9F\xB3\xE5\xA4\xB4\xE5\xB0\xB1\xE4\xBC\x9A\xE6\x8A\x8A\xE4\xBD\xA0"
         "\xE9\x80\x81\xE4\xB8\x8A\xE5\x8E\xBB\xE3\x80\x82",
         {150, 200, 253, 346}}, // 按住大按钮，再松开，石头就会把你送上去。
        {"AE", Rule::Spaces,
         "\xD8\xA7\xD8\xB6\xD8\xBA\xD8\xB7 \xD8\xA7\xD9\x84\xD8\xB2\xD8\xB1 \xD8\xA7\xD9\x84\xD9\x83\xD8\xA8"
         "\xD9\x8A\xD8\xB1 \xD9\x85\xD8\xB7\xD9\x88\xD9\x84\xD9\x8B\xD8\xA7 \xD8\xAB\xD9\x85 \xD8\xA3\xD9\x81"
         "\xD9\x84\xD8\xAA\xD9\x87\xD8\x8C \xD9\x81\xD8\xAA\xD8\xAD\xD9\x85\xD9\x84\xD9\x83 \xD8\xA7\xD9\x84"
         "\xD8\xB5\xD8\xAE\xD9\x88\xD8\xB1 \xD8\xA5\xD9\x84\xD9\x89 \xD8\xA7\xD9\x84\xD8\xA3\xD8\xB9\xD9\x84"
         "\xD9\x89.",
         {200, 253, 353}}, // اضغط الزر الكبير مطولًا ثم أفلته، فتحملك الصخور إلى الأعلى.
    };
    for (const Case& c : cases) {
        const auto chars = utf8Decode(c.text);
        for (float width : c.widths) {
            SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(static_cast<int>(width)));
            const TextLayout layout = TextLayout::build(c.text, style(36, width));
            // This must stop the test when it fails: the check of the last line reads the line
            // above it, at size() - 2.
            ASSERT_GE(layout.lines().size(), 2u);
            EXPECT_EQ(joinLogical(c.text, layout), c.text);
            for (std::size_t i = 0; i < layout.lines().size(); ++i) {
                const TextLine& line = layout.lines()[i];
                EXPECT_LE(line.width, width) << "line " << i;
                const std::size_t end = line.firstChar + line.charCount;
                // The last line ends with the text. There is no break to judge, and chars[end]
                // would be out of range.
                if (end >= chars.size()) {
                    continue;
                }
                const char32_t before = chars[end - 1].codePoint;
                const char32_t after = chars[end].codePoint;
                if (c.rule == Rule::Spaces) {
                    EXPECT_EQ(before, U' ') << "a word split after line " << i;
                } else {
                    EXPECT_FALSE(isNoBreakBefore(after)) << "line " << i + 1 << " opens with a closing mark";
                    // Needs both sides of the break, since whether a kana is a tail depends on the
                    // character before it.
                    EXPECT_FALSE(isWordTail(before, after)) << "a kana tail split after line " << i;
                }
            }
            // No lone short word at the end when the word before it could have come down with it.
            if (c.rule == Rule::Spaces) {
                const TextLine& last = layout.lines().back();
                const TextLine& above = layout.lines()[layout.lines().size() - 2];
                const std::string lastText = lineText(last);
                // Looks at a single word that takes less than a quarter of the width, for example
                // less than 110 at width 440. A longer one may stand alone.
                if (lastText.find(' ') == std::string::npos && last.width * 4 < width) {
                    std::string aboveWords;
                    // Takes the words from the source text rather than from the runs, because for
                    // Arabic the runs are not in reading order.
                    for (std::size_t i = above.firstChar; i < above.firstChar + above.charCount; ++i) {
                        aboveWords.append(c.text, chars[i].offset, chars[i].size);
                    }
                    // The range includes the space at the break. It has to go first, or rfind
                    // below would find it instead of the space between two words.
                    while (!aboveWords.empty() && aboveWords.back() == ' ') {
                        aboveWords.pop_back();
                    }
                    const std::size_t space = aboveWords.rfind(' ');
                    // If the line above is a single word, moving it down would only empty that
                    // line, so there is nothing to check.
                    if (space != std::string::npos) {
                        const std::string together = aboveWords.substr(space + 1) + " " + lastText;
                        // A short last word is accepted only if it and the word before it do not
                        // fit on one line together.
                        EXPECT_GT(TextLayout::build(together, style(36)).textWidth(), width)
                            << "\"" << lastText << "\" alone on the last line";
                    }
                }
            }
        }
    }
}

// A content file with one very long line must not stall a scene: the breaker takes linear time,
// so a line of 20,000 characters is laid out like 200 short ones.
TEST(TextLayoutTest, AVeryLongLineWithoutSpacesIsCutIntoFullLines) {
    const std::string text(20000, 'w');
    const TextLayout layout = TextLayout::build(text, style(36, 400));
    ASSERT_GT(layout.lines().size(), 100u);
    EXPECT_EQ(joinLogical(text, layout), text);
    // Leaves out the last line, which may be short.
    for (std::size_t i = 0; i + 1 < layout.lines().size(); ++i) {
        EXPECT_LE(layout.lines()[i].width, 400);
        // A letter is at most about an em wide, so a line that is more than two ems short of 400
        // would have had room for another one.
        EXPECT_GT(layout.lines()[i].width, 400 - 2 * 36);
    }
}

TEST(TextLayoutTest, EveryLanguageOfTheGameFindsGlyphs) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x9F" followed directly by "e" would be read as one longer escape.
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
        // rasterize returns the pixels and writes their size into w and h.
        const auto pixels = layout.rasterize(w, h);
        int ink = 0;
        // Starts at byte 3 and goes on by 4, so it reads only the alpha of each RGBA pixel.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            ink += pixels[i] > 128;
        }
        for (const TextRun& run : layout.lines()[0].runs) {
            for (const auto& ch : utf8Decode(run.text)) {
                // Ink alone is not enough proof, since fonts often draw a placeholder box for a
                // character they lack. This asks the face chosen for the run whether it has the
                // glyph; 0 means it has not.
                EXPECT_NE(TTF_GlyphIsProvided32(run.font, ch.codePoint), 0) << text;
            }
        }
        EXPECT_GT(ink, 30) << text;
    }
}

TEST(TextLayoutTest, BadInputStillLaysOut) {
    // 0xFF and 0xC0 never occur in valid UTF-8, and the text ends after two of the three bytes of
    // an ideograph. The decoder has to get past both without losing the line.
    const TextLayout malformed = TextLayout::build("ab\xFF\xC0"
                                                   "cd\xE4\xBD",
                                                   style(24));
    EXPECT_EQ(malformed.lines().size(), 1u);
    EXPECT_GT(malformed.textWidth(), 0);

    TextStyle unknown = style(24);
    // An unknown family must fall back to a face that exists, so that the text keeps a width.
    unknown.fontName = "No Such Family At All";
    EXPECT_GT(TextLayout::build("Hello", unknown).textWidth(), 0);

    const TextLayout empty = TextLayout::build("", style(24));
    // Empty text has no lines at all, unlike an empty line between two breaks.
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    // Starting from -1 shows that rasterize writes the size even when it returns no pixels.
    int w = -1;
    int h = -1;
    EXPECT_TRUE(empty.rasterize(w, h).empty());
    EXPECT_EQ(w, 0);

    // A font size of 0 must still give a line, not a failed or empty layout.
    EXPECT_EQ(TextLayout::build("x", style(0)).lines().size(), 1u);
}

TEST(TextLayoutTest, FontFilesAreLookedUpOncePerFamily) {
    // Uses a library of its own, so that lookups by other tests do not count here.
    FontLibrary fonts;
    TextLayout::build("Hello \xE4\xBD\xA0 \xD9\x85", style(24), fonts);
    // The first text mixes Latin, Chinese and Arabic, so the faces for these scripts have been
    // looked up by now.
    const int first = fonts.lookupCount();
    EXPECT_GT(first, 0);
    for (int i = 0; i < 5; ++i) {
        // New text in the same scripts at sizes 24 to 28. Neither a new size nor a new character
        // may search for the files again.
        TextLayout::build("Hello again \xE4\xBD\xA0\xE5\xA5\xBD \xD9\x85\xD8\xB1", style(24 + i), fonts);
    }
    EXPECT_EQ(fonts.lookupCount(), first);
    const FontFace* arial = fonts.findFace("Arial");
    ASSERT_NE(arial, nullptr);
    // The same pointer comes back, so the face is kept and not made anew for each request.
    EXPECT_EQ(fonts.findFace("Arial"), arial);
}

// Ink per column band of a rasterised layout, for probing where glyphs landed.
struct InkProfile {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Four bytes a pixel, row after row, with alpha last: at width 200, pixel (3, 2) is at (400 +
    // 3) * 4 + 3 = 1615. Nothing checks the range, so callers must keep x and y inside the image.
    int alpha(int x, int y) const { return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    // Rows with ink between columns [x0, x1).
    int inkRows(int x0, int x1) const {
        int rows = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (alpha(x, y) > 128) {
                    ++rows;
                    // One strong pixel is enough; without the break a row would be counted once
                    // for each of them.
                    break;
                }
            }
        }
        return rows;
    }
    // Counts columns instead of rows, which tells where a glyph stands from side to side, while
    // inkRows tells how tall it is.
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

InkProfile profile(const TextLayout& layout) {
    InkProfile p;
    // rasterize fills width and height of the same object through its reference arguments, so the
    // three members always describe one image.
    p.pixels = layout.rasterize(p.width, p.height);
    return p;
}

TEST(TextLayoutTest, RasterPutsInkWhereTheLayoutSaysAndRightToLeftStartsAtTheRight) {
    // Left and right alignment of one narrow glyph in a wide box.
    const InkProfile left = profile(TextLayout::build("I", style(40, 200, 60, TextHAlignment::Left)));
    const InkProfile right = profile(TextLayout::build("I", style(40, 200, 60, TextHAlignment::Right)));
    // The column ranges below rely on this size, as alpha does not check its arguments.
    ASSERT_EQ(left.width, 200);
    ASSERT_EQ(left.height, 60);
    EXPECT_GT(left.inkColumns(0, 40), 0);
    // The glyph must lie wholly within the 40 columns at its own side, so the other 160 stay
    // empty.
    EXPECT_EQ(left.inkColumns(40, 200), 0);
    EXPECT_EQ(right.inkColumns(0, 160), 0);
    EXPECT_GT(right.inkColumns(160, 200), 0);

    // Alef (a tall stroke) then a run of tatweels (a low line): read right to left, so the alef
    // must be drawn at the right end.
    const std::string alefThenLine = "\xD8\xA7 \xD9\x80\xD9\x80\xD9\x80\xD9\x80\xD9\x80\xD9\x80";
    const InkProfile rtl = profile(TextLayout::build(alefThenLine, style(48)));
    // Makes each band below at least four columns wide; a width near zero would leave nothing to
    // compare.
    ASSERT_GT(rtl.width, 20);
    const int band = rtl.width / 5;
    // The alef must cover more than three times as many rows at the right end as the low line does
    // at the left. If the order were turned round, the two counts would swap.
    EXPECT_GT(rtl.inkRows(rtl.width - band, rtl.width), 3 * rtl.inkRows(0, band));
}

} // namespace
} // namespace stage
