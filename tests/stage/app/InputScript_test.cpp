/*
 * Parses small text scripts of timed input and checks how the events are handed out. take(t) gives
 * the events due up to t that were not given before, so the caller asks with rising times and the
 * script remembers how far it has got.
 */
#include "stage/app/InputScript.h"

#include <gtest/gtest.h>

using namespace stage;

TEST(InputScript, HandsOutEventsInTimeOrderAsTimePasses) {
    std::string err;
    auto s = InputScript::parse("# press and release\n"
                                "t=1.5 touch-ended 426 100\n"
                                "t=0.5 touch-began 426 100\n"
                                "\n"
                                "t=1.0 touch-moved 430 101.5\n"
                                "t=1.0 tilt -0.6\n"
                                "t=2 back\n"
                                "t=2 mute\n",
                                "jump.txt", err);
    ASSERT_TRUE(s) << err;
    // The event at 0.5 is not due at 0.49 but is due at exactly 0.5, so the limit is inclusive.
    // The file lists it after the one at 1.5, which shows the sorting.
    EXPECT_TRUE(s->take(0.49).empty());
    auto first = s->take(0.5);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, ScriptedInput::Kind::TouchBegan);
    auto second = s->take(1.2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].kind, ScriptedInput::Kind::TouchMoved); // equal times keep file order
    EXPECT_FLOAT_EQ(second[0].y, 101.5f);
    EXPECT_EQ(second[1].kind, ScriptedInput::Kind::Tilt);
    EXPECT_FLOAT_EQ(second[1].x, -0.6f);
    EXPECT_FALSE(s->finished());
    // A late call loses nothing: it returns all that is still waiting, in order.
    auto rest = s->take(10);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].kind, ScriptedInput::Kind::TouchEnded);
    EXPECT_EQ(rest[1].kind, ScriptedInput::Kind::Back);
    EXPECT_DOUBLE_EQ(rest[1].time, 2.0);
    EXPECT_EQ(rest[2].kind, ScriptedInput::Kind::Mute);
    EXPECT_TRUE(s->finished());
}

TEST(InputScript, BadLinesNameFileAndLine) {
    const char* bad[] = {"touch-began 1 2", "t=x touch-began 1 2", "t=1 poke 1 2", "t=1 touch-began 1",
                         "t=1 tilt 1 2", "t=-1 tilt 1", "t=1 touch-ended 1 nan", "t=1 back 0",
                         "t=1 back 426 568", "t=1 BACK", "t=1 mute 1"};
    for (const char* line : bad) {
        std::string err;
        EXPECT_FALSE(InputScript::parse(std::string("t=0 tilt 0\n") + line + "\n", "s.txt", err)) << line;
        // Finding the prefix at position 0 means that the message starts with it.
        EXPECT_EQ(err.rfind("s.txt:2: ", 0), 0u) << err;
    }
}
