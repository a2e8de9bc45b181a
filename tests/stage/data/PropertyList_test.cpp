/*
 * Checks the property-list reader from parsing XML text to typed reads of single values. A helper
 * wraps a body in a plist document, and another parses it under a fixed file name so that messages
 * can be compared word for word. Structural faults refuse the whole document, while a wrong type
 * or a missing key met later gives a zero value and a message naming the place. Those messages go
 * to a reporter, here a list of strings, or to the log when the list was loaded through the asset
 * roots.
 */
#include "stage/data/PropertyList.h"
#include "stage/util/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace stage;
namespace fs = std::filesystem;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Row 0 is plain, and row 1 swaps integer and real. Row 2 holds the awkward values: a string for
// type, a date, raw data, an integer of 2 to the 32nd and a real far past the int range. The
// fourth entry is no dict, so it counts towards the size but can't be read as a row.
const char* kLevel = R"(<array>
  <dict><key>level</key><integer>1</integer><key>type</key><integer>0</integer>
        <key>speed</key><real>2.5</real><key>name</key><string>start</string></dict>
  <dict><key>level</key><integer>2</integer><key>type</key><real>-3.75</real>
        <key>speed</key><integer>3</integer><key>name</key><string> </string><key>fog</key><true/></dict>
  <dict><key>level</key><integer>-15</integer><key>type</key><string>3</string>
        <key>when</key><date>2013-05-01T00:00:00Z</date><key>blob</key><data>AAEC</data>
        <key>big</key><integer>4294967296</integer><key>huge</key><real>1e300</real></dict>
  <string>not a row</string>
</array>)";

struct Collected {
    std::vector<std::string> lines;
    // The callback keeps a pointer to this object, so the object must outlive the lists that
    // report to it.
    PlistReporter reporter() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

// Parses a body under a fixed name and has later read errors recorded in `out`. A parse failure
// marks the test failed and gives a default list, so the empty result is never dereferenced.
PropertyList parsed(const std::string& body, Collected& out) {
    std::string error;
    auto list = PropertyList::parse(plist(body), "levelsGame/levels/level01.xml", error, out.reporter());
    EXPECT_TRUE(list) << error;
    return list ? *list : PropertyList();
}

} // namespace

TEST(PropertyList, ReadsTypedValuesWithIntegerAndRealCrossReads) {
    Collected out;
    PropertyList list = parsed(kLevel, out);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);

    PlistRow first = list.row(0);
    EXPECT_EQ(first.getInt("level"), 1);
    EXPECT_DOUBLE_EQ(first.getReal("speed"), 2.5);
    EXPECT_EQ(first.getString("name"), "start");
    EXPECT_EQ(first.keys(), (std::vector<std::string>{"level", "type", "speed", "name"}));

    PlistRow second = list.row(1);
    EXPECT_EQ(second.getInt("type"), -3) << "a real read as an integer truncates toward zero";
    EXPECT_DOUBLE_EQ(second.getReal("speed"), 3.0);
    EXPECT_FLOAT_EQ(second.getFloat("speed"), 3.0f);
    EXPECT_EQ(second.getString("name"), " ");
    EXPECT_TRUE(second.getBool("fog"));
    EXPECT_FALSE(first.has("fog"));

    PlistRow third = list.row(2);
    EXPECT_EQ(third.getInt("level"), -15);
    // Dates and data come back as the text of their element; the data isn't decoded.
    EXPECT_EQ(third.getString("when"), "2013-05-01T00:00:00Z");
    EXPECT_EQ(third.getString("blob"), "AAEC");
    // Reading an integer as a real, or a real as an integer, leaves no message.
    EXPECT_TRUE(out.lines.empty());
}

TEST(PropertyList, ErrorsNameFileRowKeyAndTypesAndGiveZero) {
    Collected out;
    PropertyList list = parsed(kLevel, out);
    PlistRow third = list.row(2);
    // These reads run in the order of the messages expected below, one message each.
    EXPECT_EQ(third.getInt("type"), 0);
    EXPECT_EQ(third.getInt("maxfloor"), 0);
    EXPECT_EQ(third.getString("level"), "");
    EXPECT_FALSE(third.getBool("level"));
    // The value alone can't tell refusal from wrapping, since 2 to the 32nd cut to 32 bits is also
    // 0; the message settles it.
    EXPECT_EQ(third.getInt("big"), 0);
    EXPECT_EQ(third.getInt("huge"), 0);
    EXPECT_FALSE(list.row(3).valid());
    EXPECT_FALSE(list.row(9).valid());
    EXPECT_EQ(
        out.lines,
        (std::vector<std::string>{
            "levelsGame/levels/level01.xml: row 2: key \"type\": expected integer, found string",
            "levelsGame/levels/level01.xml: row 2: key \"maxfloor\": missing, expected integer",
            "levelsGame/levels/level01.xml: row 2: key \"level\": expected string, found integer",
            "levelsGame/levels/level01.xml: row 2: key \"level\": expected boolean, found integer",
            "levelsGame/levels/level01.xml: row 2: key \"big\": integer 4294967296 is out of range",
            "levelsGame/levels/level01.xml: row 2: key \"huge\": real 1.0000000000000001e+300 is out of "
            "range for an integer",
            "levelsGame/levels/level01.xml: row 3: expected dict, found string",
            "levelsGame/levels/level01.xml: row 9: no such row (4 rows)",
        }));

    // An invalid row was reported once; reading from it stays quiet.
    out.lines.clear();
    // row(9) reports the missing row and getInt on the invalid row adds nothing, hence one line.
    EXPECT_EQ(list.row(9).getInt("type"), 0);
    EXPECT_EQ(out.lines.size(), 1u);

    // The quiet forms report nothing and hand back the same text.
    out.lines.clear();
    std::string error;
    EXPECT_FALSE(third.tryInt("type", &error));
    EXPECT_EQ(error, "levelsGame/levels/level01.xml: row 2: key \"type\": expected integer, found string");
    EXPECT_EQ(third.tryReal("level").value_or(0), -15.0);
    EXPECT_FALSE(list.rows().tryRow(3, &error));
    EXPECT_TRUE(out.lines.empty());
}

TEST(PropertyList, DictRootsAndNestedValuesKeepTheirPlaceInMessages) {
    Collected out;
    PropertyList sheet = parsed(R"(<dict>
        <key>frames</key><dict>
            <key>stand01.png</key><dict><key>frame</key><string>{{0,0},{64,64}}</string><key>rotated</key><false/></dict>
            <key>stand02.png</key><dict><key>frame</key><integer>7</integer></dict>
        </dict>
        <key>points</key><array><dict><key>x</key><real>1.5</real></dict><integer>3</integer></array>
        <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
    </dict>)",
                                out);
    ASSERT_TRUE(sheet.isDict());
    // The size counts the rows of an array root. A dict root has none, and asking for the size
    // reports nothing.
    EXPECT_EQ(sheet.size(), 0u);
    PlistRow root = sheet.dict();
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"frames", "points", "metadata"}));
    PlistRow frames = root.getDict("frames");
    EXPECT_EQ(frames.keys(), (std::vector<std::string>{"stand01.png", "stand02.png"}));
    EXPECT_EQ(frames.getDict("stand01.png").getString("frame"), "{{0,0},{64,64}}");
    EXPECT_FALSE(frames.getDict("stand01.png").getBool("rotated"));
    // The key is present but holds an integer, so the empty string comes back and the message
    // carries the whole chain of keys down to it.
    EXPECT_EQ(frames.getDict("stand02.png").getString("frame"), "");
    PlistList points = root.getArray("points");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points.row(0).getReal("x"), 1.5);
    // Messages call the entries of a nested array items and keep the word row for the root array.
    EXPECT_FALSE(points.row(1).valid());
    EXPECT_TRUE(root.getArray("metadata").empty());
    // Unlike the size, asking a dict root for its rows is reported; it is the last message below.
    EXPECT_TRUE(sheet.rows().empty());
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{
                  "levelsGame/levels/level01.xml: key \"frames\": key \"stand02.png\": key \"frame\": "
                  "expected string, "
                  "found integer",
                  "levelsGame/levels/level01.xml: key \"points\": item 1: expected dict, found integer",
                  "levelsGame/levels/level01.xml: key \"metadata\": expected array, found dict",
                  "levelsGame/levels/level01.xml: expected an array of rows, found dict",
              }));
}

TEST(PropertyList, MalformedFilesAreRefusedWithTheFileAndLine) {
    struct Case {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {plist("<array><dict><key>a</key><integer>1</integer></array>"), "x.xml: malformed XML at line 4: "},
        {plist("<array>\n<integer>12a</integer></array>"),
         "x.xml: line 5: <integer> \"12a\" is not an integer"},
        {plist("<array><real>fast</real></array>"), "x.xml: line 4: <real> \"fast\" is not a number"},
        {plist("<dict><key>a</key></dict>"), "x.xml: line 4: dict key \"a\" has no value"},
        {plist("<dict><key>a</key><key>b</key><true/></dict>"), "x.xml: line 4: dict key \"a\" has no value"},
        {plist("<dict><integer>1</integer></dict>"),
         "x.xml: line 4: <integer> in a dict where a <key> belongs"},
        {plist("<array><float>1</float></array>"), "x.xml: line 4: <float> is not a property-list element"},
        {plist(""), "x.xml: <plist> holds no value"},
        {"", "x.xml: malformed XML at line 1: "},
        {std::string(200, '<'), "x.xml: malformed XML at line 1: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.xml, "x.xml", error));
        // Only the start is compared, which leaves the XML parser's own wording after the prefix
        // open; an error shorter than the prefix still fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.xml;
    }

    // The tags are balanced, so it is the depth limit that must refuse this. The limit's number is
    // left out of the check.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<array>";
    for (int i = 0; i < 100; ++i)
        deep += "</array>";
    std::string error;
    EXPECT_FALSE(PropertyList::parse(plist(deep), "deep.xml", error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(PropertyList, LoadsThroughTheAssetRootsAndFailsWithOneLine) {
    fs::path dir = fs::temp_directory_path() / ("brindlewick-plist-" + std::to_string(::getpid()));
    fs::create_directories(dir / "levelsGame/levels");
    std::ofstream(dir / "levelsGame/levels/level01.xml") << plist(kLevel);
    std::ofstream(dir / "levelsGame/levels/broken.xml") << plist("<array><dict>");
    std::ofstream(dir / "secret.xml") << plist(kLevel);
    // One root is levelsGame itself and the override is its parent, so the good path resolves
    // through the override. From levelsGame, levels/../../secret.xml would reach a file that
    // exists, which shows that the path rule refuses it.
    Assets assets({(dir / "levelsGame").string()});
    assets.addOverrideRoot(dir.string());

    LogCapture capture;
    PropertyList good = PropertyList::load("levelsGame/levels/level01.xml", assets);
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.size(), 4u);
    EXPECT_EQ(good.name(), "levelsGame/levels/level01.xml");

    for (const char* bad :
         {"levelsGame/levels/level09.xml", "levelsGame/levels/broken.xml", "levels/../../secret.xml"}) {
        PropertyList list = PropertyList::load(bad, assets);
        EXPECT_FALSE(list.ok());
        EXPECT_EQ(list.size(), 0u);
        // Reads from a failed list are quiet: the failure was said once.
        EXPECT_EQ(list.row(0).getInt("type"), 0);
        EXPECT_FALSE(list.dict().valid());
        EXPECT_TRUE(list.rows().empty());
    }
    // One line for each failed load; the reads made on the failed lists add none.
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], "levelsGame/levels/level09.xml: not found in the asset roots");
    // Starting rfind at 0 makes it a prefix match, as the line number isn't fixed here.
    EXPECT_EQ(capture.lines()[1].rfind("levelsGame/levels/broken.xml: malformed XML at line", 0), 0u);
    EXPECT_EQ(capture.lines()[2], "levels/../../secret.xml: refused, the path leaves the asset root");

    capture.clear();
    std::string error;
    EXPECT_FALSE(PropertyList::tryLoad("levelsGame/levels/level09.xml", assets, error));
    EXPECT_EQ(error, "levelsGame/levels/level09.xml: not found in the asset roots");
    EXPECT_TRUE(capture.lines().empty());
    fs::remove_all(dir);
}
