/*
 * Checks the two stages that command-line arguments pass before a run. parseRunOptions turns them
 * into options, or returns nothing and an error text; checkRunPaths then compares the paths in
 * those options with the file system. The parser judges form and range alone, so a path that does
 * not exist gets through it and is refused in the second stage.
 */
#include "stage/app/RunOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace stage;

TEST(RunOptions, ParsesTheRunnerFlags) {
    std::string err;
    // Many flags share one call, so a flag that took a value too many or too few would upset the
    // ones after it.
    auto o = parseRunOptions({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--assets", "a", "--assets", "b",
                              "--set", "FirstPlay=bool:true", "--set", "Chapter=int:-15", "--set", "particleSpeed=float:0.5",
                              "--seed", "7", "--lang", "fr", "--scene", "gallery", "--size", "426x568", "--trace-scenes", "--verbose"},
                             err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->frames, 600);
    EXPECT_EQ(o->assetDirs, (std::vector<std::string>{"a", "b"}));
    // Repeated --set flags add up in the order given. The size is asserted first because the
    // indexes below rely on it. The type named before the colon picks the field that is filled:
    // "Chapter=int:-15" sets intValue.
    ASSERT_EQ(o->settings.size(), 3u);
    EXPECT_TRUE(o->settings[0].boolValue);
    EXPECT_EQ(o->settings[1].intValue, -15);
    EXPECT_FLOAT_EQ(o->settings[2].floatValue, 0.5f);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->width, 426);
    EXPECT_EQ(o->height, 568);
    EXPECT_TRUE(o->traceScenes);
    EXPECT_TRUE(o->verbose);
}

TEST(RunOptions, RejectsBadArgumentsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        // A part of the message, not the whole of it: the wording may change as long as the
        // culprit is named.
        std::string mentions;
    };
    // Numbers are refused rather than bent to fit. 1e39 lies above the largest float, about
    // 3.4e38, and would become infinity; 1e-50 would round to zero. An option's name is not taken
    // as a value either, so "--data-dir --headless" does not mean a folder called "--headless".
    const Case cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--set", "FirstPlay=true"}, "FirstPlay=true"},
        {{"--set", "X=bool:maybe"}, "X=bool:maybe"},
        {{"--set", "X=int:99999999999"}, "X=int:99999999999"},
        {{"--set", "X=string:a"}, "string"},
        {{"--set", "=int:1"}, "=int:1"},
        {{"--size", "100"}, "100"},
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "1e20"}, "1e20"},
        {{"--seconds", "1000000001"}, "1000000001"},
        {{"--at", "1e17"}, "--at 1e17"},
        {{"--screenshot-every", "1e300"}, "--screenshot-every"},
        {{"--seconds", "inf"}, "inf"},
        {{"--set", "K=float:1e39"}, "K=float:1e39"},
        {{"--set", "K=float:-1e39"}, "K=float:-1e39"},
        {{"--set", "K=float:inf"}, "K=float:inf"},
        {{"--set", "K=float:nan"}, "K=float:nan"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--assets", ""}, "--assets"},
        {{"--input", ""}, "--input"},
        {{"--screenshot-dir", ""}, "--screenshot-dir"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--log", ""}, "--log"},
        {{"--size", "4097x100"}, "at most 4096"},
        {{"--size", "16384x16384"}, "16384x16384"},
        {{"--data-dir", "--headless"}, "--data-dir: missing value (--headless is an option)"},
        {{"--screenshot", "--at", "3"}, "--screenshot: missing value"},
        {{"--set", "a=float:1e-50"}, "too small for a float"},
        {{"--set", "a=float:-1e-46"}, "a=float:-1e-46"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(parseRunOptions(c.args, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST(RunOptions, TakesTheLimitsOfTheirRanges) {
    std::string err;
    // These values sit just inside the limits. 1e-45 rounds to the smallest float above zero,
    // about 1.4e-45, while the refused -1e-46 would round to zero. "-0" is a zero as written, so
    // it must not be mistaken for a number that is too small.
    auto o = parseRunOptions({"--seconds", "1e9", "--set", "K=float:3.4e38", "--set", "S=float:1e-45", "--size",
                              "4096x4096", "--set", "Z=float:-0"},
                             err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(*o->seconds, 1e9);
    EXPECT_FLOAT_EQ(o->settings[0].floatValue, 3.4e38f);
    EXPECT_GT(o->settings[1].floatValue, 0.0f) << "the smallest float there is";
    EXPECT_EQ(o->width, 4096);
}

// Paths that cannot be used are refused before the run, naming the option and the path.
TEST(RunOptions, RefusesPathsThatCannotBeUsed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "run_options_paths";
    // A run that broke off may have left its files here, and "missing" has to be missing.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "file") << "t=0 back\n";
    const std::string folder = (dir / "folder").string();
    const std::string file = (dir / "file").string();
    const std::string missing = (dir / "missing").string();

    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: usable
    };
    // What the run reads must exist; what it writes to may be missing, as the second case shows. A
    // path that does exist must be of the right kind. With two --assets, the good first folder
    // does not hide the bad second one.
    const Case cases[] = {
        {{"--assets", folder, "--input", file, "--data-dir", folder, "--screenshot-dir", folder}, ""},
        {{"--data-dir", missing, "--screenshot-dir", missing, "--screenshot", missing}, ""},
        {{"--assets", missing}, "--assets " + missing + ": no such folder"},
        {{"--assets", folder, "--assets", file}, "--assets " + file + ": not a folder"},
        {{"--input", folder}, "--input " + folder + ": not a file"},
        {{"--input", missing}, "--input " + missing + ": no such file"},
        {{"--data-dir", file}, "--data-dir " + file + ": not a folder"},
        {{"--screenshot-dir", file}, "--screenshot-dir " + file + ": not a folder"},
        {{"--screenshot", folder}, "--screenshot " + folder + ": a folder, not a file"},
    };
    for (const Case& c : cases) {
        std::string err;
        auto o = parseRunOptions(c.args, err);
        // All of these parse, even the missing paths, so a refusal can only come from
        // checkRunPaths.
        ASSERT_TRUE(o) << err;
        EXPECT_EQ(checkRunPaths(*o, err), c.error.empty()) << c.args[1];
        if (!c.error.empty()) {
            EXPECT_EQ(err, c.error);
        }
    }
    fs::remove_all(dir);
}
