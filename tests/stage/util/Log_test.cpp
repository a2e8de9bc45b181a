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
    log("talk size width is %d,height is %d\n", 300, 232);
    log(std::string("100% sure, no conversion"));
    log("%s", std::string(1000, 'x').c_str());
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.lines()[0], "start random stand for 03");
    EXPECT_EQ(capture.lines()[1], "talk size width is 300,height is 232");
    EXPECT_EQ(capture.lines()[2], "100% sure, no conversion");
    EXPECT_EQ(capture.lines()[3], std::string(1000, 'x'));
}

TEST(Log, AlsoWritesTheOpenedFileAndCapturesNest) {
    auto path =
        std::filesystem::temp_directory_path() / ("brindlewick-log-" + std::to_string(::getpid()) + ".txt");
    LogCapture outer;
    ASSERT_TRUE(Log::openFile(path.string()));
    {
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
