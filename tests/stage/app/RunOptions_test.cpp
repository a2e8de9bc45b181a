#include "stage/app/RunOptions.h"

#include <gtest/gtest.h>

using namespace stage;

TEST(RunOptions, ParsesTheRunnerFlags) {
    std::string err;
    auto o = parseRunOptions({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--assets", "a", "--assets", "b",
                              "--set", "FirstPlay=bool:true", "--set", "Chapter=int:-15", "--set", "particleSpeed=float:0.5",
                              "--seed", "7", "--lang", "fr", "--scene", "gallery", "--size", "426x568", "--trace-scenes", "--verbose"},
                             err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->frames, 600);
    EXPECT_EQ(o->assetDirs, (std::vector<std::string>{"a", "b"}));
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
        std::string mentions;
    };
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
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(parseRunOptions(c.args, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}
