/*
 * Checks where a log line ends up: in the innermost live LogCapture, on stderr, or in an opened
 * file. The file and the terminal level stay in force between calls, so a test that opens a file
 * closes it before reading it back, and the test that changes the level restores it. Kept files
 * add two rules, tried over three runs: opening one moves the last run's text aside, and a byte
 * limit ends the writing.
 */
#include "stage/util/Log.h"
#include "stage/util/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace stage;

TEST(Log, WritesTheTextExactlyOneLinePerCall) {
    LogCapture capture;
    log("start random stand for %02d", 3);
    // This text ends in a newline and the one before does not, yet both must give one line without
    // it.
    log("talk size width is %d,height is %d\n", 300, 232);
    // The std::string form is not a format, so its percent sign must come through untouched.
    log(std::string("100% sure, no conversion"));
    log("%s", std::string(1000, 'x').c_str());
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0], "start random stand for 03");
    EXPECT_EQ(capture.lines()[1], "talk size width is 300,height is 232");
    EXPECT_EQ(capture.lines()[2], "100% sure, no conversion");
    EXPECT_EQ(capture.lines()[3], std::string(1000, 'x'));
}

TEST(Log, AlsoWritesTheOpenedFileAndCapturesNest) {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    auto path =
        std::filesystem::temp_directory_path() / ("brindlewick-log-" + std::to_string(::getpid()) + ".txt");
    LogCapture outer;
    ASSERT_TRUE(Log::openFile(path.string()));
    {
        // While inner lives it takes the lines and outer gets none. The file receives them
        // whichever capture is active.
        LogCapture inner;
        log("first");
        log("second\n");
        EXPECT_EQ(inner.lines().size(), 2u);
    }
    log("third");
    Log::closeFile();
    log("not in the file");

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\nthird\n");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"third", "not in the file"}));
    std::filesystem::remove(path);
}

TEST(Log, AFileThatCannotBeOpenedIsRefused) {
    EXPECT_FALSE(Log::openFile("/nonexistent-folder/sub/log.txt"));
}

namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Log, TheTerminalLevelHidesTraceLinesButTheFileKeepsEveryLine) {
    auto path =
        std::filesystem::temp_directory_path() / ("brindlewick-levels-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(Log::openFile(path.string()));
    struct Case {
        LogLevel terminal;
        std::string shown;
    };
    const Case cases[] = {
        {LogLevel::Trace, "jump line is clean\nsettings: key \"x\" holds int\nlevel.plist: not found\n"},
        {LogLevel::Warning, "settings: key \"x\" holds int\nlevel.plist: not found\n"},
        {LogLevel::Error, "level.plist: not found\n"},
    };
    std::string everything;
    for (const Case& c : cases) {
        Log::setTerminalLevel(c.terminal);
        // Stderr is captured directly here, with no LogCapture, because what reaches the terminal
        // is the thing compared.
        testing::internal::CaptureStderr();
        log("jump line is clean");
        logWarning("settings: key \"%s\" holds int", "x");
        logError(std::string("level.plist: not found"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown) << int(c.terminal);
        // The first case hides nothing, so its text is what the file must gain in every round,
        // whatever the terminal showed.
        everything += cases[0].shown;
    }
    // The level outlives this test, so it is put back for the tests that follow.
    Log::setTerminalLevel(LogLevel::Trace);
    Log::closeFile();
    EXPECT_EQ(readText(path), everything);
    std::filesystem::remove(path);
}

TEST(Log, AKeptFileKeepsThePreviousRunAndStopsAtItsLimit) {
    auto dir = std::filesystem::temp_directory_path() / ("brindlewick-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto current = dir / "brindlewick.log", previous = dir / "brindlewick.old.log";
    LogCapture quiet;

    ASSERT_TRUE(Log::openKeptFile(current.string(), previous.string(), 20));
    EXPECT_EQ(Log::filePath(), current.string());
    log("first run");
    Log::closeFile();
    EXPECT_EQ(Log::filePath(), "");
    // The first open found no earlier file, so there was nothing to move aside.
    EXPECT_FALSE(std::filesystem::exists(previous));

    ASSERT_TRUE(Log::openKeptFile(current.string(), previous.string(), 20));
    log("0123456789");  // 11 bytes
    log("abcdefgh");    // 20 bytes in all: still fits
    // The file is full at 20 bytes, so this line is dropped and a single notice goes in its place,
    // itself beyond the limit. The next line adds nothing more.
    log("one too many");
    log("never written");
    Log::closeFile();
    EXPECT_EQ(readText(previous), "first run\n");
    EXPECT_EQ(readText(current),
              "0123456789\nabcdefgh\nlog: the file reached 20 bytes; the rest of this run is not kept\n");
    // The limit applies to the file alone: the capture has all five logged lines, including the
    // two dropped ones, but not the notice.
    EXPECT_EQ(quiet.lines().size(), 5u);

    // the run after that replaces the older file
    ASSERT_TRUE(Log::openKeptFile(current.string(), previous.string(), 20));
    Log::closeFile();
    EXPECT_EQ(readText(previous).substr(0, 11), "0123456789\n");
    EXPECT_EQ(readText(current), "");
    std::filesystem::remove_all(dir);
}
