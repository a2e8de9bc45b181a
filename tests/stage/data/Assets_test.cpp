/*
 * Checks how asset paths are cleaned, looked up and reported. Each fixture test gets its own
 * temporary tree with a base root, an override root and a file lying outside both. Lookups go
 * through the override roots, newest first, with the base last. Failures come as one log line or,
 * in the forms that take an error string, as that same text with nothing logged.
 */
#include "stage/data/Assets.h"
#include "stage/util/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace stage;
namespace fs = std::filesystem;

namespace {

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep parallel runs from sharing a folder.
        dir = fs::temp_directory_path() / ("brindlewick-assets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        put("base/levelsGame/levels/level01.xml", "base level");
        // The explicit length keeps the zero byte and what follows; a plain literal would end
        // after RIFF.
        put("base/sounds/jump.wav", std::string("RIFF\0\1\2", 7));
        put("base/only-in-base.txt", "base");
        put("mods/levelsGame/levels/level01.xml", "mod level");
        // This file really exists one level above the roots, so a failed read shows refusal and
        // not absence.
        put("outside.txt", "secret");
        assets.setBaseRoot((dir / "base").string());
        assets.addOverrideRoot((dir / "mods").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string& relative, const std::string& content) {
        fs::path p = dir / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    fs::path dir;
    Assets assets;
};

} // namespace

TEST(AssetsPaths, NormalisesAndRefusesPathsThatLeaveTheRoot) {
    struct Case {
        const char* path;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {"levelsGame/levels/level01.xml", "levelsGame/levels/level01.xml"},
        {"./a//b/./c.png", "a/b/c.png"},
        {"a/x/../b.png", "a/b.png"},
        {"a\\b.png", "a/b.png"},
        {"a/", "a"},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"a/b/../../../x", nullptr},
        {"..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share", nullptr},
        {"C:/Windows", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"a/..", nullptr},
    };
    for (const Case& c : cases) {
        // A `..` drops the part before it and is refused once nothing is left to drop: a/../../x
        // is empty after the first and fails at the second. Backslashes count as slashes, so a
        // path starting with two of them is absolute. A path that ends up empty, such as a/.., is
        // refused too.
        auto n = Assets::normalize(c.path);
        if (c.expected) {
            ASSERT_TRUE(n) << c.path;
            EXPECT_EQ(*n, c.expected) << c.path;
        } else {
            EXPECT_FALSE(n) << c.path << " gave " << n.value_or("");
        }
    }
}

TEST_F(AssetsTest, OverrideRootsWinAndTheLastAddedComesFirst) {
    EXPECT_EQ(*assets.readText("levelsGame/levels/level01.xml"), "mod level");
    EXPECT_EQ(*assets.readText("only-in-base.txt"), "base");
    put("later/only-in-base.txt", "later");
    assets.addOverrideRoot((dir / "later").string());
    EXPECT_EQ(assets.roots().front(), (dir / "later").string());
    EXPECT_EQ(assets.roots().back(), (dir / "base").string());
    EXPECT_EQ(*assets.readText("only-in-base.txt"), "later");
    // Only the base has this file, so the search falls through both overrides.
    EXPECT_EQ(*assets.fullPath("sounds/jump.wav"), (dir / "base/sounds/jump.wav").string());

    auto bytes = assets.readBytes("sounds/jump.wav");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 7u);
    EXPECT_EQ((*bytes)[4], 0);
}

TEST_F(AssetsTest, EscapingPathsAreRefusedWithOneLineNamingThem) {
    LogCapture capture;
    EXPECT_FALSE(assets.readText("../outside.txt"));
    EXPECT_FALSE(assets.exists("levelsGame/../../outside.txt"));
    EXPECT_FALSE(assets.fullPath((dir / "outside.txt").string()));
    // One line for each refused call, whichever method was asked. The third names a temporary
    // path, so only its presence is counted.
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], "../outside.txt: refused, the path leaves the asset root");
    EXPECT_EQ(capture.lines()[1], "levelsGame/../../outside.txt: refused, the path leaves the asset root");

    // The quiet forms say it in the error instead.
    capture.clear();
    std::string error;
    EXPECT_FALSE(assets.readText("../outside.txt", error));
    EXPECT_EQ(error, "../outside.txt: refused, the path leaves the asset root");
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(AssetsTest, MissingFilesAndFoldersAreNotFiles) {
    LogCapture capture;
    EXPECT_FALSE(assets.exists("levelsGame/levels/level09.xml"));
    EXPECT_FALSE(assets.exists("levelsGame/levels"));
    // Asking whether a file exists is quiet when it is missing; the read below is what logs.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(assets.readText("levelsGame/levels/level09.xml"));
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"levelsGame/levels/level09.xml: not found in the asset roots"}));
}

TEST_F(AssetsTest, ListsEveryFileOnce) {
    // level01.xml lies in both the base and mods, yet its relative path is listed once.
    EXPECT_EQ(assets.listFiles(), (std::vector<std::string>{"levelsGame/levels/level01.xml",
                                                            "only-in-base.txt", "sounds/jump.wav"}));
}
