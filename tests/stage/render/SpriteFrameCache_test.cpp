/*
 * Loads small sprite sheets from a temporary asset root and checks the frames that the cache
 * builds from them. The sheet's plist supplies rectangles, offsets and rotation, and its textures
 * are found again in TextureCache under their asset names. Damaged entries are left out with a log
 * message while the rest of the sheet loads; a sheet whose file or texture is missing fails as a
 * whole. Both caches are singletons, so the fixture empties them around each test.
 */
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/SheetFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

class SpriteFrameCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    // Built before SetUp and destroyed after TearDown, so the caches are emptied while the
    // temporary root is still in place.
    test::ScopedAssetRoot root_;
};

TEST_F(SpriteFrameCacheTest, ReadsRectanglesOffsetsRotationAndSourceSizes) {
    test::writeSheet(root_);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(cache.size(), 3u);

    SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the upright size of 4 x 2, although the turned picture covers 2 columns
    // and 4 rows of the sheet. Code that reads texels straight from this rectangle would have to
    // swap width and height, as the corners below do.
    EXPECT_EQ(turned->getRect(), Rect(8, 0, 4, 2));
    EXPECT_EQ(turned->getOriginalSize(), Size(4, 2));
    // the upright corners of a turned frame: bottom-left is the stored top-left, top-left the
    // stored top-right (u across the 2 stored columns, v down the 4 stored rows)
    SpriteFrame::Corners c = turned->texCoords();
    EXPECT_FLOAT_EQ(c.blU, 8 / 16.0f);
    EXPECT_FLOAT_EQ(c.blV, 0);
    EXPECT_FLOAT_EQ(c.tlU, 10 / 16.0f);
    EXPECT_FLOAT_EQ(c.tlV, 0);
    EXPECT_FLOAT_EQ(c.brU, 8 / 16.0f);
    EXPECT_FLOAT_EQ(c.brV, 4 / 16.0f);
    EXPECT_FLOAT_EQ(c.trU, 10 / 16.0f);
    EXPECT_FLOAT_EQ(c.trV, 4 / 16.0f);

    SpriteFrame* trimmed = cache.getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOriginalSize(), Size(10, 6));
    // centre (5, 3) moved by (3, 1): the 2 x 2 picture spans x 7..9, y 3..5 (y up)
    EXPECT_EQ(trimmed->trimmedRectInOriginal(), Rect(7, 3, 2, 2));
    // Comparing pointers shows that the frame uses the cached texture itself and not a second copy
    // of the picture.
    EXPECT_EQ(trimmed->getTexture(), TextureCache::getInstance().getTextureForKey("sheet.png").get());
}

// A sheet on pages: a frame naming its page draws from that picture; the others from the sheet's.
// A page that cannot be read costs its frames only.
TEST_F(SpriteFrameCacheTest, AFrameOnALaterPageTakesThatPagesTexture) {
    // This page is 8 x 4 while the main sheet is 16 x 16, so the two give different texture
    // coordinates for the same rectangle.
    root_.writePng("sheet-page2.png", test::makeImage(8, 4, [](int, int) { return test::kGreen; }));
    test::writeSheet(root_, "<key>paged.png</key><dict><key>textureFileName</key><string>sheet-page2.png</string>"
                            "<key>frame</key><string>{{4,0},{4,4}}</string><key>sourceSize</key>"
                            "<string>{4,4}</string></dict>"
                            "<key>lost.png</key><dict><key>textureFileName</key><string>sheet-page9.png</string>"
                            "<key>frame</key><string>{{0,0},{1,1}}</string></dict>");
    LogCapture capture;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // The three standard frames and paged.png; lost.png is left out because its page was never
    // written.
    EXPECT_EQ(cache.size(), 4u);
    SpriteFrame* paged = cache.getSpriteFrameByName("paged.png");
    ASSERT_NE(paged, nullptr);
    EXPECT_EQ(paged->getTexture(), TextureCache::getInstance().getTextureForKey("sheet-page2.png").get());
    // The frame starts at x = 4 and is divided by its own page's width: 4 / 8 = 0.5. Using the
    // main sheet's width would give 0.25.
    EXPECT_FLOAT_EQ(paged->texCoords().blU, 4 / 8.0f);
    EXPECT_EQ(cache.getSpriteFrameByName("upright.png")->getTexture(),
              TextureCache::getInstance().getTextureForKey("sheet.png").get());
    EXPECT_EQ(cache.findSpriteFrame("lost.png"), nullptr);
    EXPECT_GE(capture.count("lost.png"), 1);
}

TEST_F(SpriteFrameCacheTest, SkipsBadEntriesNamingSheetFrameAndKey) {
    // Each entry breaks in one way. nosize.png has three numbers where four are needed,
    // outside.png reaches 14 + 4 = 18 in a 16 pixel sheet, noframe.png lacks its rectangle and
    // badoffset.png has letters for numbers. nan.png and infsize.png hold values that are not
    // finite, among them 1e39, which is too large for a float.
    const std::string bad =
        "<key>nosize.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
        "<key>outside.png</key><dict><key>frame</key><string>{{14,14},{4,4}}</string></dict>"
        "<key>noframe.png</key><dict><key>offset</key><string>{0,0}</string></dict>"
        "<key>badoffset.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
        "<key>offset</key><string>{x,y}</string></dict>"
        "<key>nan.png</key><dict><key>frame</key><string>{{nan,nan},{nan,nan}}</string></dict>"
        "<key>infsize.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
        "<key>sourceSize</key><string>{inf,1e39}</string></dict>";
    test::writeSheet(root_, bad);
    LogCapture capture;
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 3u) << "the good frames still load";
    struct Case {
        const char* frame;
        const char* key;
    } cases[] = {{"nosize.png", "\"frame\""},
                 {"outside.png", "\"frame\""},
                 {"noframe.png", "\"frame\""},
                 {"badoffset.png", "\"offset\""},
                 {"nan.png", "\"frame\""},
                 {"infsize.png", "\"sourceSize\""}};
    for (const Case& c : cases) {
        bool found = false;
        // A single line has to hold the sheet, the frame and the key together; finding them spread
        // over several messages does not count.
        for (const std::string& line : capture.lines())
            found |= line.find("sheet.plist") != std::string::npos &&
                     line.find(c.frame) != std::string::npos && line.find(c.key) != std::string::npos;
        EXPECT_TRUE(found) << c.frame;
    }
}

TEST_F(SpriteFrameCacheTest, MissingSheetsTexturesAndFramesAreLoggedNotFatal) {
    LogCapture capture;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_GE(capture.count("nowhere.plist"), 1);

    // This sheet has no metadata and so names no texture. The name is then made from the sheet's
    // own, lonely.plist giving lonely.png, and as that file does not exist either the load fails.
    root_.write("lonely.plist", "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                                "<string>{{0,0},{1,1}}</string></dict></dict></dict></plist>");
    // Cleared between the steps so that each count covers only the messages of its own step.
    capture.clear();
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("lonely.plist"));
    EXPECT_GE(capture.count("lonely.png"), 1) << "the texture named after the sheet is looked for";

    capture.clear();
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("ghost.png"), nullptr);
    // The repeated lookup returns null again but adds no message, so code asking for a missing
    // frame over and over does not flood the log.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(capture.count("ghost.png"), 1) << "a missing frame is reported once";
}

// Nested braces are read as one flat run of numbers, and a space after a comma is allowed. The
// count has to match exactly: with two wanted, both three numbers and one are refused.
TEST(SpriteFrameCacheNumbers, ParsesTheSheetNotation) {
    float v[4];
    EXPECT_TRUE(SpriteFrameCache::parseNumbers("{{1,2},{3,4}}", v, 4));
    EXPECT_EQ(v[3], 4);
    EXPECT_TRUE(SpriteFrameCache::parseNumbers("{-0.5, 2}", v, 2));
    EXPECT_FLOAT_EQ(v[0], -0.5f);
    EXPECT_FALSE(SpriteFrameCache::parseNumbers("{1,2,3}", v, 2));
    EXPECT_FALSE(SpriteFrameCache::parseNumbers("{1}", v, 2));
    EXPECT_FALSE(SpriteFrameCache::parseNumbers("{a,b}", v, 2));
    // Infinity and NaN are refused in words, in either letter case, and so are numbers that
    // overflow: the largest float is about 3.4e38, so 1e39 would turn into infinity.
    for (const char* notFinite : {"{nan,1}", "{1,inf}", "{-INF,1}", "{1e39,1}", "{1,-1e39}"})
        EXPECT_FALSE(SpriteFrameCache::parseNumbers(notFinite, v, 2)) << notFinite;
}

} // namespace
} // namespace stage
