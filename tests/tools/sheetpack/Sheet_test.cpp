/*
 * Follows small SVG sources through the whole sheet build: collecting them, trimming and packing
 * their pictures, writing the PNG and plist files, and reading a PNG back. The fixture gives each
 * test an empty temporary folder with a src directory, which tests fill before they collect.
 * Frames come back in name order, and the tests index them on that basis. Later tests split a
 * sheet into pages and check that bad sources raise an error naming the culprit.
 */
#include "tools/sheetpack/Sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace sheetpack;

namespace {

class SheetTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sheetpack-test-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would add stray sources, so it is
        // removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "src");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes one source into src. The names end in .png.svg, and the frame built from one is
    // called by the part before .svg. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    void svg(const std::string& name, const std::string& body, int w, int h) {
        std::ofstream(dir_ / "src" / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w
                                           << "\" height=\"" << h << "\">" << body << "</svg>\n";
    }
    static std::string slurp(const fs::path& p) {
        // Binary mode keeps the bytes as they are, which the comparison of PNG files needs.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
};

} // namespace

// A 40 x 30 source with an opaque 10 x 8 block at (5, 4): the trimmed frame, its source size and its
// offset must describe exactly where the block sat, and the sheet must hold the block's pixels.
TEST_F(SheetTest, TrimmedFramesRoundTripTheirPlaceInTheSource) {
    svg("dot.png.svg", "<rect x='5' y='4' width='10' height='8' fill='#ff0000'/>", 40, 30);
    svg("bar.png.svg", "<rect x='0' y='0' width='20' height='3' fill='#0000ff'/>", 20, 3);
    svg("blank.png.svg", "", 9, 7);
    const auto sources = collectSources({(dir_ / "src").string()});
    ASSERT_EQ(sources.size(), 3u);
    const Sheet sheet = buildSheet("test", sources, PackOptions{});
    ASSERT_EQ(sheet.frames.size(), 3u);

    // In name order the frames are bar, blank and dot, so dot is the third.
    const FrameEntry& dot = sheet.frames[2];
    ASSERT_EQ(dot.name, "dot.png");
    EXPECT_EQ(dot.sourceWidth, 40);
    EXPECT_EQ(dot.sourceHeight, 30);
    EXPECT_EQ(dot.frame.w, 10);
    EXPECT_EQ(dot.frame.h, 8);
    // offset is centre displacement, y up: (5 + 5 - 20, 15 - (4 + 4))
    EXPECT_DOUBLE_EQ(dot.offsetX, -10);
    EXPECT_DOUBLE_EQ(dot.offsetY, 7);
    // a reader recovers the trimmed rectangle from the offset and the sizes alone
    const double x = dot.sourceWidth / 2.0 + dot.offsetX - dot.frame.w / 2.0;
    // With the numbers of this block, x is 20 - 10 - 5 = 5 and y is 15 - 7 - 4 = 4. The vertical
    // offset is subtracted because it points up while rows count down.
    const double y = dot.sourceHeight / 2.0 - dot.offsetY - dot.frame.h / 2.0;
    EXPECT_DOUBLE_EQ(x, dot.sourceColor.x);
    EXPECT_DOUBLE_EQ(y, dot.sourceColor.y);
    EXPECT_EQ(dot.sourceColor.x, 5);
    EXPECT_EQ(dot.sourceColor.y, 4);

    // Running from -1 up to and including the size takes in the extruded border, so 12 x 10 pixels
    // are checked for a 10 x 8 frame.
    for (int yy = -1; yy <= dot.frame.h; ++yy) {
        for (int xx = -1; xx <= dot.frame.w; ++xx) {
            // the frame and its one-pixel extrusion are all opaque red
            EXPECT_EQ(sheet.texture.at(dot.frame.x + xx, dot.frame.y + yy), 0xffff0000u) << xx << "," << yy;
        }
    }
    const FrameEntry& blank = sheet.frames[1];
    EXPECT_EQ(blank.name, "blank.png");
    // A fully transparent picture has nothing to trim to, yet it keeps a frame one pixel wide and
    // its full source size.
    EXPECT_EQ(blank.frame.w, 1);
    EXPECT_EQ(blank.sourceWidth, 9);
    EXPECT_EQ(blank.sourceHeight, 7);

    const std::string plist = sheetPlist(sheet);
    EXPECT_NE(plist.find("<key>dot.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{-10,7}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{{5,4},{10,8}}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{40,30}</string>"), std::string::npos);
    EXPECT_NE(plist.find("<key>textureFileName</key>\n        <string>test.png</string>"), std::string::npos);
}

TEST_F(SheetTest, SameSourcesGiveTheSameBytesAndThePngReadsBack) {
    svg("a.png.svg", "<circle cx='20' cy='20' r='15' fill='#3a7' stroke='#000' stroke-width='2'/>", 40, 40);
    svg("b.png.svg", "<rect x='2' y='2' width='30' height='5' fill='#fa0' opacity='0.5'/>", 34, 9);
    const auto sources = collectSources({(dir_ / "src").string()});
    writeSheet(buildSheet("s", sources, PackOptions{}), (dir_ / "one").string());
    // The sheet is built anew for the second folder, so building as well as writing must be
    // repeatable.
    writeSheet(buildSheet("s", sources, PackOptions{}), (dir_ / "two").string());
    EXPECT_EQ(slurp(dir_ / "one" / "s.png"), slurp(dir_ / "two" / "s.png"));
    EXPECT_EQ(slurp(dir_ / "one" / "s.plist"), slurp(dir_ / "two" / "s.plist"));
    const Pixels back = readPng((dir_ / "one" / "s.png").string());
    const Sheet sheet = buildSheet("s", sources, PackOptions{});
    ASSERT_EQ(back.width, sheet.texture.width);
    ASSERT_EQ(back.height, sheet.texture.height);
    for (std::size_t i = 0; i < back.argb.size(); ++i) {
        // Only fully opaque pixels must survive the PNG exactly. Others, such as those of the
        // half-transparent bar, are not compared.
        if ((sheet.texture.argb[i] >> 24) == 0xff) {
            ASSERT_EQ(back.argb[i], sheet.texture.argb[i]) << "pixel " << i;
        }
    }
}

// The run is what remains after the extension and the digits at the very end are removed. In
// a1b2.png the inner 1 stays, and a name made only of digits leaves an empty run.
TEST(SheetRuns, AFrameBelongsToItsNameWithoutExtensionAndNumber) {
    struct Case {
        const char* frame;
        const char* run;
    } cases[] = {{"stand01.png", "stand"}, {"heroJump12.png", "heroJump"}, {"back.png", "back"},
                 {"a1b2.png", "a1b"},      {"plain", "plain"},              {"07.png", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(runOf(c.frame), c.run) << c.frame;
    }
}

// Pages of 64: three 28 x 28 runs of three (32 x 32 with extrusion and padding, four to a page) and a
// 100 x 20 frame wider than a page. Each run stays on one page, the wide frame gets a picture of its
// own, every frame's pixels are on its page, and the files and the plist name the pages.
TEST_F(SheetTest, ASheetBiggerThanAPageGoesOnPagesOfWholeRuns) {
    // The colour follows the number within the run, so a frame's expected pixel can be worked out
    // from its index.
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff"};
    for (const char* run : {"a", "b", "c"}) {
        for (int i = 1; i <= 3; ++i) {
            svg(std::string(run) + "0" + std::to_string(i) + ".png.svg",
                std::string("<rect width='28' height='28' fill='") + colours[i - 1] + "'/>", 28, 28);
        }
    }
    svg("wide.png.svg", "<rect width='100' height='20' fill='#ff0000'/>", 100, 20);
    const auto sources = collectSources({(dir_ / "src").string()});
    const Sheet sheet = buildSheet("s", sources, PackOptions{}, PageOptions{64});
    // The first page is the sheet's own texture and is not counted here: three later pages make
    // four in all, one for each run and one for the wide frame.
    ASSERT_EQ(sheet.laterPages.size(), 3u);
    ASSERT_EQ(sheet.frames.size(), 10u);
    const std::uint32_t argb[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
    for (std::size_t i = 0; i < 9; ++i) {
        const FrameEntry& f = sheet.frames[i];
        // Nine sorted frames in runs of three: index 4 is b02, so it belongs on page 4 / 3 = 1 and
        // has colour 4 % 3 = 1, green.
        EXPECT_EQ(f.page, static_cast<int>(i / 3)) << f.name;
        const Pixels& page = f.page == 0 ? sheet.texture : sheet.laterPages[f.page - 1];
        EXPECT_LE(page.width, 64);
        EXPECT_LE(page.height, 64);
        EXPECT_EQ(page.at(f.frame.x, f.frame.y), argb[i % 3]) << f.name;
        // 27 is the last row and column of a 28-pixel frame, so both opposite corners are checked.
        EXPECT_EQ(page.at(f.frame.x + 27, f.frame.y + 27), argb[i % 3]) << f.name;
    }
    const FrameEntry& wide = sheet.frames[9];
    ASSERT_EQ(wide.name, "wide.png");
    EXPECT_EQ(wide.page, 3);
    // With extrusion the frame is 102 wide and the next power of two is 128. This page may exceed
    // the limit of 64 because its frame could not fit otherwise.
    EXPECT_EQ(sheet.laterPages[2].width, 128);

    const std::string plist = sheetPlist(sheet);
    // File numbers are the page index plus one, but the first page keeps the plain name s.png, so
    // no page1 may appear.
    EXPECT_EQ(plist.find("<string>s-page1.png</string>"), std::string::npos);
    // A frame on a later page carries its own texture name in its entry: b01 is on page index 1,
    // which is s-page2.png.
    EXPECT_NE(plist.find("<key>b01.png</key>\n        <dict>\n            <key>textureFileName</key>\n"
                         "            <string>s-page2.png</string>"),
              std::string::npos);
    EXPECT_NE(plist.find("<string>s-page4.png</string>"), std::string::npos);
    writeSheet(sheet, (dir_ / "out").string());
    for (const char* file : {"s.png", "s-page2.png", "s-page3.png", "s-page4.png"}) {
        EXPECT_TRUE(fs::exists(dir_ / "out" / file)) << file;
    }
    EXPECT_EQ(readPng((dir_ / "out" / "s-page4.png").string()).width, 128);
    // the same sheet on one page: the old pages go
    writeSheet(buildSheet("s", sources, PackOptions{}, PageOptions{0}), (dir_ / "out").string());
    // A page limit of 0 puts everything in one picture. Writing into the same folder must delete
    // the numbered pages of the earlier run, or stale pictures would stay beside the new plist.
    EXPECT_FALSE(fs::exists(dir_ / "out" / "s-page2.png"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "s-page4.png"));
}

TEST_F(SheetTest, BadSourcesStopTheBuildNamingTheFile) {
    svg("x.png.svg", "<rect width='4' height='4'/>", 4, 4);
    // A second source folder holds a file of the same name, so two sources claim the frame x.png.
    fs::create_directories(dir_ / "gen");
    std::ofstream(dir_ / "gen" / "x.png.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    try {
        collectSources({(dir_ / "src").string(), (dir_ / "gen").string()});
        // Reached only when nothing was thrown. FAIL ends the test at once, so the second half
        // does not run after a failure here.
        FAIL() << "a frame from two sources must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"x.png\""), std::string::npos) << e.what();
    }
    // The text stops inside the rect tag, so it is not well-formed XML. The file is rendered
    // directly, and the error must name it.
    std::ofstream(dir_ / "src" / "broken.png.svg") << "<svg width='4' height='4'><rect";
    try {
        renderSvg((dir_ / "src" / "broken.png.svg").string());
        FAIL() << "a malformed SVG must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.png.svg"), std::string::npos) << e.what();
    }
}
