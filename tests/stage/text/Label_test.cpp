/*
 * Checks a text label from its measured size to the pixels it leaves on screen. The tests create a
 * label, change it through its setters, and then read one of four results: the layout it keeps,
 * the counts of layouts and renders, the batches a NullRenderer recorded, or the pixels of an
 * offscreen frame. The counters matter as much as the pictures, because layout and rasterising are
 * kept between frames and may run again only when the text or its box changes. The fitting test at
 * the end uses no fixture and holds its labels by reference count.
 */
#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/text/Label.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

// Each test starts and ends with a reset Director, so no state of one test reaches the next
// through it. Labels are drawn into renderer_, which records batches instead of showing them.
class LabelTest : public testing::Test {
  protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }

    // Draws `node` alone as one frame and returns the batches.
    const std::vector<NullRenderer::Recorded>& drawFrame(Node* node) {
        // The returned list belongs to renderer_ and starts again with each frame, so read it
        // before the next drawFrame call.
        renderer_.beginFrame(0, 0, 852, 1136);
        node->visit(renderer_, AffineTransform::IDENTITY, true);
        renderer_.endFrame();
        return renderer_.batches();
    }

    NullRenderer renderer_;
};

TEST_F(LabelTest, ContentSizeIsTheMeasuredTextOrTheDimensions) {
    const std::string text = "The quick brown fox jumps over";
    // Without dimensions the label's box is the measured text itself, which is why an independent
    // layout with the same text and size must give the same content size.
    Label* free = Label::createWithSystemFont(text, "Arial", 36);
    ASSERT_NE(free, nullptr);
    TextStyle style;
    style.fontSize = 36;
    const TextLayout measured = TextLayout::build(text, style);
    EXPECT_EQ(free->getContentSize(), Size(measured.width(), measured.height()));
    EXPECT_EQ(free->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    Label* boxed = Label::createWithSystemFont(text, "Arial", 36, Size(390, 212), TextHAlignment::Left,
                                               TextVAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(390, 212));
    // At size 36 the sentence is wider than 390, so it has to wrap. The content size stays the box
    // that was asked for, however many lines there are.
    EXPECT_GT(boxed->getLayout().lines().size(), 1u);

    // A height of 0 means no limit: the width is kept at 200 and the height follows the text, as
    // the number of lines times the line height.
    Label* widthOnly = Label::createWithSystemFont(text, "Arial", 36, Size(200, 0));
    EXPECT_EQ(widthOnly->getContentSize().width, 200);
    EXPECT_EQ(widthOnly->getContentSize().height, static_cast<float>(widthOnly->getLayout().lines().size() *
                                                                     widthOnly->getLayout().lineHeight()));

    // Zero for both removes the box, so the label goes back to one line and to the size of the
    // label made without dimensions.
    widthOnly->setDimensions(0, 0);
    EXPECT_EQ(widthOnly->getContentSize(), free->getContentSize());
    widthOnly->setString("");
    EXPECT_EQ(widthOnly->getContentSize(), Size::ZERO);
}

TEST_F(LabelTest, StringLengthCountsCharacters) {
    // Two ideographs of three bytes each and the seven ASCII characters of ", Vemo!" make 9
    // characters in 13 bytes. The Arabic word below has 5 letters in 10 bytes.
    Label* label = Label::createWithSystemFont("\xE4\xBD\xA0\xE5\xA5\xBD, Vemo!", "Arial", 24);
    EXPECT_EQ(label->getStringLength(), 9);
    label->setString("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    EXPECT_EQ(label->getStringLength(), 5);
}

TEST_F(LabelTest, RendersOnlyWhenTextOrLayoutChanges) {
    // The layout already counts as done here, while the pixels wait for the first draw.
    Label* label = Label::createWithSystemFont("now loading", "Arial", 24);
    EXPECT_EQ(label->getLayoutCount(), 1);
    EXPECT_EQ(label->getRenderCount(), 0) << "nothing is drawn before the first frame";

    for (int i = 0; i < 3; ++i) {
        drawFrame(label);
    }
    EXPECT_EQ(label->getRenderCount(), 1);

    // Changes that leave the text as it is: no new layout, no new pixels.
    label->setPosition(100, 100);
    // Colour, opacity and transform go into the quad's vertices, not into the glyph pixels, so
    // they can change every frame without a new render. The setters from setString on repeat
    // values the label already has and must be recognised as no change.
    label->setColor(Color3B(166, 166, 166));
    label->setOpacity(100);
    label->setScale(2);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setString("now loading");
    label->setDimensions(0, 0);
    label->setAlignment(TextHAlignment::Left, TextVAlignment::Top);
    label->setSystemFontSize(24);
    drawFrame(label);
    EXPECT_EQ(label->getLayoutCount(), 1);
    EXPECT_EQ(label->getRenderCount(), 1);

    struct Change {
        const char* what;
        std::function<void(Label*)> apply;
    };
    const Change changes[] = {
        {"text", [](Label* l) { l->setString("still loading"); }},
        {"dimensions", [](Label* l) { l->setDimensions(300, 80); }},
        {"alignment", [](Label* l) { l->setAlignment(TextHAlignment::Right); }},
        {"vertical alignment", [](Label* l) { l->setVerticalAlignment(TextVAlignment::Bottom); }},
        {"font size", [](Label* l) { l->setSystemFontSize(30); }},
        {"font", [](Label* l) { l->setSystemFontName("DejaVu Sans"); }},
    };
    // The changes pile up on one label, so each is applied on top of those before it. The count
    // goes from 1 to 7 over the six changes; the second drawFrame of each round shows that the new
    // pixels are kept.
    int renders = label->getRenderCount();
    for (const Change& change : changes) {
        change.apply(label);
        drawFrame(label);
        drawFrame(label);
        EXPECT_EQ(label->getRenderCount(), ++renders) << change.what;
    }
    // Several changes before a frame cost one render.
    label->setString("a");
    // Setters only mark the pixels as out of date. The next draw renders once, for the last text
    // and box, whatever came in between.
    label->setString("ab");
    label->setDimensions(100, 50);
    drawFrame(label);
    EXPECT_EQ(label->getRenderCount(), renders + 1);
}

TEST_F(LabelTest, DrawsOneQuadOverTheBoxInTextColourTimesNodeColour) {
    Label* label = Label::createWithSystemFont("Hi", "Arial", 40, Size(200, 100), TextHAlignment::Center,
                                               TextVAlignment::Center);
    // The anchor is the middle, so a box of 200 x 100 at (300, 400) covers x from 200 to 400 and y
    // from 350 to 450.
    label->setPosition(300, 400);
    label->setTextColor(Color4B(255, 128, 0, 255));
    label->setColor(Color3B(255, 255, 128));
    label->setOpacity(128);
    const auto& batches = drawFrame(label);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 4u);
    ASSERT_NE(batches[0].texture, nullptr);
    // The texture has the size of the box, not of the ink: "Hi" is much smaller than 200 x 100,
    // and alignment is part of the pixels.
    EXPECT_EQ(batches[0].texture->pixelsWide(), 200);
    EXPECT_EQ(batches[0].texture->pixelsHigh(), 100);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex& v : batches[0].vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        // Premultiplied: (255, 128, 0) x (255, 255, 128) at half opacity.
        EXPECT_NEAR(v.r, 128, 1);
        EXPECT_NEAR(v.g, 64, 1);
        EXPECT_EQ(v.b, 0);
        // Alpha is 255 at opacity 128, so 128. Green is 128 x 255 / 255, then halved to 64. The
        // tolerance of 1 leaves room for rounding.
        EXPECT_NEAR(v.a, 128, 1);
    }
    EXPECT_FLOAT_EQ(minX, 200);
    EXPECT_FLOAT_EQ(maxX, 400);
    EXPECT_FLOAT_EQ(minY, 350);
    EXPECT_FLOAT_EQ(maxY, 450);

    // Neither a fully transparent label nor an empty text may produce a batch, and an empty text
    // has no texture at all.
    label->setOpacity(0);
    EXPECT_TRUE(drawFrame(label).empty());
    Label* empty = Label::createWithSystemFont("", "Arial", 20);
    EXPECT_TRUE(drawFrame(empty).empty());
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(LabelTest, TexturePixelsFollowTheLayout) {
    Label* label = Label::createWithSystemFont("I", "Arial", 40, Size(120, 50), TextHAlignment::Right);
    Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    const Image* pixels = texture->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->width, 120);
    // Counts pixels with alpha above 128 in columns [x0, x1). It captures the pointer `pixels` by
    // reference, so after the reassignment below it reads the new image.
    auto inkIn = [&](int x0, int x1) {
        int ink = 0;
        for (int y = 0; y < pixels->height; ++y) {
            for (int x = x0; x < x1; ++x) {
                ink += pixels->rgba[(static_cast<std::size_t>(y) * pixels->width + x) * 4 + 3] > 128;
            }
        }
        return ink;
    };
    // The narrow "I" must lie in the last 40 of 120 columns when aligned right, and in the first
    // 40 when aligned left.
    EXPECT_EQ(inkIn(0, 80), 0);
    EXPECT_GT(inkIn(80, 120), 20);
    label->setAlignment(TextHAlignment::Left);
    // Fetch the texture and its pixels again after a change; the earlier pointers belong to the
    // earlier render.
    pixels = label->getTexture()->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(inkIn(0, 40), 20);
    EXPECT_EQ(inkIn(40, 120), 0);
}

TEST_F(LabelTest, BadArgumentsGiveAUsableLabel) {
    // An empty font name falls back to Arial, a negative size to a positive one, and a negative
    // width or a NaN height to 0, which means no box. The "x" is therefore still measured and
    // visible.
    Label* label = Label::createWithSystemFont("x", "", -3, Size(-10, std::nanf("")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_GT(label->getSystemFontSize(), 0);
    EXPECT_EQ(label->getDimensions(), Size::ZERO);
    EXPECT_GT(label->getContentSize().width, 0);
    Label* plain = Label::create();
    EXPECT_EQ(plain->getString(), "");
    EXPECT_EQ(plain->getContentSize(), Size::ZERO);
}

// Ink (pixels brighter than the background) in columns [x0, x1) and rows [y0, y1) of a frame.
int inkIn(const test::Frame& frame, int x0, int x1, int y0, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const test::Pixel p = frame.at(x, y);
            // The three channels must add up to more than 300: white gives 765 and counts, a grey
            // of 100 gives exactly 300 and does not.
            ink += p.r + p.g + p.b > 3 * 100;
        }
    }
    return ink;
}

TEST_F(LabelTest, PixelsOnScreenFollowAlignmentAndTextColour) {
    test::offscreenView();
    Label* label = Label::createWithSystemFont("I", "Arial", 40, Size(100, 50), TextHAlignment::Right,
                                               TextVAlignment::Center);
    // With the anchor at zero the position is the box's lower left corner, so the box covers
    // columns 14 to 114 and rows 40 to 90. Row 0 is the bottom of the frame.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(14, 40);
    label->setTextColor(Color4B(255, 0, 0, 255));
    const test::Frame right = test::renderTree(label);
    ASSERT_TRUE(right.ok());
    EXPECT_EQ(inkIn(right, 0, 84, 0, 128), 0);
    EXPECT_EQ(inkIn(right, 0, 128, 0, 40), 0) << "nothing below the box";
    int red = 0;
    for (int y = 40; y < 90; ++y) {
        // These are the last 30 columns of the box, where the right-aligned glyph must be.
        for (int x = 84; x < 114; ++x) {
            const test::Pixel p = right.at(x, y);
            if (p.r > 200) {
                ++red;
                EXPECT_LT(p.g, 40);
                EXPECT_LT(p.b, 40);
            }
        }
    }
    EXPECT_GT(red, 40);

    label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
    label->setTextColor(Color4B::WHITE);
    const test::Frame left = test::renderTree(label);
    EXPECT_GT(inkIn(left, 14, 44, 40, 90), 40);
    EXPECT_EQ(inkIn(left, 44, 128, 0, 128), 0);
}

TEST_F(LabelTest, ArabicOnScreenStartsAtTheRight) {
    test::offscreenView();
    // Alef (tall) then tatweels (a low line): right to left, the alef lands at the right end.
    Label* label =
        Label::createWithSystemFont("\xD8\xA7 \xD9\x80\xD9\x80\xD9\x80\xD9\x80\xD9\x80", "Arial", 48);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(4, 30);
    const test::Frame frame = test::renderTree(label);
    ASSERT_TRUE(frame.ok());
    const int w = static_cast<int>(label->getContentSize().width);
    const int h = static_cast<int>(label->getContentSize().height);
    // The text starts at column 4, so this keeps its right end below column 124.
    ASSERT_LT(w, 120);
    // Counts the rows with ink in a band of columns, one row at a time. A tall stroke gives many
    // rows, a low line few.
    auto tallness = [&](int x0, int x1) {
        int rows = 0;
        for (int y = 30; y < 30 + h; ++y) {
            rows += inkIn(frame, x0, x1, y, y + 1) > 0;
        }
        return rows;
    };
    // With w at 100 the bands are columns 84 to 104 and 4 to 24. Drawn left to right, the alef
    // would land in the second one and the comparison would fail.
    const int band = w / 5;
    EXPECT_GT(tallness(4 + w - band, 4 + w), 3 * tallness(4, 4 + band));
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// A caption fitted into a panel: wrapped in its width, set smaller until it is no taller than the
// box and no word is cut, never below the smallest size; the label's box is then the text's.
TEST(LabelFitTest, ShrinksAndWrapsUntilTheTextFitsItsBox) {
    // A height of 0 leaves the height unlimited, so that only the width can force a smaller size.
    struct Case {
        const char* what;
        std::string text;
        float width;
        float height;
        bool shrinks;
    };
    const Case cases[] = {
        {"fits as it is", "Sei caduto!", 400, 80, false},
        {"wraps, then shrinks to two lines",
         "Du bist gefallen, und keine Feder der R\xC3\xBC" "ckkehr war mehr da, um dich zur\xC3\xBC" "ckzutragen.", 480, 90,
         true},
        {"a long word shrinks rather than being cut", "Donaudampfschifffahrtsgesellschaft", 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* label = Label::createWithSystemFont(c.text, "Arial", 40);
        ASSERT_NE(label, nullptr);
        // The test keeps its own reference while it uses the label and gives it back at the end of
        // the round.
        label->retain();
        label->fitInside(c.width, c.height, 14);
        const TextLayout& layout = label->getLayout();
        // Labels start at size 40, so any smaller size means that fitInside had to shrink the
        // text.
        EXPECT_EQ(label->getSystemFontSize() < 40, c.shrinks);
        EXPECT_FALSE(layout.cutsAWord());
        EXPECT_LE(layout.textWidth(), c.width);
        if (c.height > 0) {
            EXPECT_LE(layout.textHeight(), c.height);
        }
        // The width stays that of the panel, while the height shrinks to the text.
        EXPECT_EQ(label->getContentSize(), Size(c.width, static_cast<float>(layout.textHeight())));
        label->release();
    }
    // Nothing fits: the smallest size, and the text still shows, cut.
    Label* tiny = Label::createWithSystemFont("Donaudampfschifffahrtsgesellschaft", "Arial", 40);
    tiny->retain();
    // The word cannot fit into 60 x 20 even at 14, so the search has to stop at that size instead
    // of going lower or dropping the text.
    tiny->fitInside(60, 20, 14);
    EXPECT_EQ(tiny->getSystemFontSize(), 14);
    EXPECT_FALSE(tiny->getLayout().lines().empty());
    tiny->release();
}

} // namespace
} // namespace stage
