/*
 * Runs tables of cases through NpcBubbleLayout's static functions: first the size of a speech
 * bubble, then its place above a figure, then how it is moved clear of faces, buttons and other
 * bubbles, and last when it has to wait for one of them. Places are bubble centres with y growing
 * upwards, while a Rect starts at its lower left corner. The tests share no fixture; each case
 * builds its own input, and a failure names the case it came from.
 */
#include "game/actors/NpcBubbleLayout.h"
#include "stage/util/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using stage::Rect;
using stage::Size;
using stage::Vec2;

// Language codes as contentSize takes them. At 30 characters kNone is expected to give the same
// size and lines as kEnglish.
constexpr int kNone = 0, kChinese = 1, kEnglish = 2, kJapanese = 4, kFrench = 5, kKorean = 7;

// Text length, language and picture against the bubble size and the lines the game logs on the way.
TEST(NpcBubbleLayoutTest, SizeFollowsTheLengthClassOfTheLanguageAndThePicture) {
    // The lines are those that must appear, not the full list: an empty list does not mean that
    // nothing is logged.
    struct Case {
        int length;
        int language;
        bool hasPicture;
        Size picture;
        Size want;
        std::vector<std::string> lines;
    };
    // Heights grow by 36 a line: 2 lines give 272, 3 give 308 and 5 give 380. A picture adds its
    // truncated height and asks for its truncated width plus 40. So 301.7 x 10.6 under one line of
    // text gives 301 + 40 = 341 by 236 + 10 = 246, while a width of 200 gives only 240 and is
    // raised to the minimum of 300.
    const Case cases[] = {
        {30, kEnglish, false, {}, {300, 308}, {"min text length is 274", "min line's parameter is 3"}},
        {30, kNone, false, {}, {300, 308}, {"min text length is 274", "min line's parameter is 3"}},
        {31, kEnglish, false, {}, {403, 272}, {"mid text length is 403", "mid line's parameter is 2"}},
        {49, kFrench, false, {}, {490, 308}, {"max text length is 490", "max line's parameter is 3"}},
        {80, kFrench, false, {}, {490, 344}, {"max text length is 490", "max line's parameter is 4"}},
        {96,
         kFrench,
         false,
         {},
         {490, 380},
         {"warning:THE DIALOG'S LENGTH IS TOO LONG", "max line's parameter is 5"}},
        {120,
         kFrench,
         false,
         {},
         {576, 380},
         {"warning:THE DIALOG'S LENGTH IS TOO LONG", "giant line's parameter is 5"}},
        {8, kJapanese, false, {}, {300, 272}, {}},
        {19, kJapanese, false, {}, {396, 308}, {}},
        {9, kChinese, false, {}, {324, 272}, {}},
        {18, kKorean, false, {}, {324, 308}, {}},
        {20, kEnglish, true, {400, 100}, {440, 372}, {"min text length is 274"}},
        // a narrow picture leaves the width alone but still adds its height
        {49, kFrench, true, {100, 50}, {490, 358}, {}},
        // sizes are truncated, and the minimum width comes after the picture
        {5, kEnglish, true, {301.7f, 10.6f}, {341, 246}, {}},
        {5, kEnglish, true, {200, 10}, {300, 246}, {}},
        // without a picture its size does not count
        {20, kEnglish, false, {400, 100}, {300, 272}, {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the counts below see this case's lines alone.
        stage::LogCapture log;
        const Size got = NpcBubbleLayout::contentSize(c.length, c.language, c.hasPicture, c.picture);
        const std::string label =
            std::to_string(c.length) + " characters, language " + std::to_string(c.language);
        EXPECT_EQ(got, c.want) << label << ": got " << got.width << " x " << got.height;
        for (const std::string& line : c.lines)
            EXPECT_EQ(log.count(line), 1) << label << ": " << line;
        // The result line prints whole numbers, so the wanted size is cast before it is put into
        // the text.
        const std::string result = "talk size width is " + std::to_string(static_cast<int>(c.want.width)) +
                                   ",height is " + std::to_string(static_cast<int>(c.want.height));
        // Stops the test here when nothing was logged, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(log.lines().empty()) << label;
        EXPECT_EQ(log.lines().back(), result) << label;
        if (c.language == kJapanese || c.language == kChinese || c.language == kKorean) {
            EXPECT_EQ(log.lines().size(), 1u) << label << ": the narrow-glyph table logs only the result";
        }
    }
}

// A 300 x 308 bubble over a figure 200 high: screen edges at 1136, 2150, 3164, ...
TEST(NpcBubbleLayoutTest, PositionStaysOnOneScreenAndInsideTheVisibleWidth) {
    const Rect design(0, 0, 852, 1136);
    // The middle 640 of the 852 design width: (852 - 640) / 2 = 106 is hidden on each side.
    const Rect narrow(106, 0, 640, 1136);
    struct Case {
        const char* what;
        Vec2 figure;
        Size bubble;
        Rect visible;
        Vec2 want;
    };
    // The figure's place is its centre. At y 500 its head is at 600; a gap of 6 and half the
    // bubble, 154, give 760. From y 900 the same sum gives 1160, whose top at 1314 crosses the
    // edge at 1136, so the centre drops to 1136 - 6 - 154 = 976. Sideways, 60 + 150 = 210 is the
    // lowest x and 852 - 10 - 150 = 692 the highest. A 700 wide bubble on the narrow screen cannot
    // keep both margins: 746 - 10 - 350 = 386.
    const Case cases[] = {
        {"low on the first screen: 6 above the head", {400, 500}, {300, 308}, design, {400, 760}},
        {"reaching over the first screen's top: pulled under it", {400, 900}, {300, 308}, design, {400, 976}},
        {"just past the first edge: pulled back under it", {400, 1036}, {300, 308}, design, {400, 976}},
        {"just past the second edge", {400, 2050}, {300, 308}, design, {400, 1990}},
        {"well inside the second screen: left alone", {400, 1300}, {300, 308}, design, {400, 1560}},
        {"reaching over the third screen's top: pushed under it",
         {400, 2840},
         {300, 308},
         design,
         {400, 3004}},
        {"near the left edge: 60 kept free", {100, 500}, {300, 308}, design, {210, 760}},
        {"near the right edge: 10 kept free", {800, 500}, {300, 308}, design, {692, 760}},
        {"narrow screen, left", {200, 500}, {300, 308}, narrow, {316, 760}},
        {"wider than the screen: the right edge wins", {426, 500}, {700, 308}, narrow, {386, 760}},
    };
    for (const Case& c : cases) {
        const Vec2 got = NpcBubbleLayout::abovePosition(c.figure, 200, c.bubble, c.visible);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
        // clampX alone must give the same x, so the sideways limits do not depend on the height.
        EXPECT_FLOAT_EQ(NpcBubbleLayout::clampX(c.figure.x, c.bubble.width, c.visible), c.want.x) << c.what;
    }
}

} // namespace

namespace {

// Takes the bubble by its centre. The comparisons are strict, so rectangles that only share an
// edge do not overlap: a bubble ending at x 480 is clear of one starting there.
bool overlaps(Vec2 centre, Size size, const Rect& r) {
    const Rect bubble(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    return bubble.getMaxX() > r.getMinX() && r.getMaxX() > bubble.getMinX() && bubble.getMaxY() > r.getMinY() &&
           r.getMaxY() > bubble.getMinY();
}

// A bubble keeps the speaker's face, the other open bubbles and the HUD's buttons clear, and stays on
// the screen; the talk's own place is kept where it is free.
TEST(NpcBubbleLayoutTest, ABubbleMovesOffTheFaceOtherBubblesAndTheHud) {
    const Rect screen(0, 0, 852, 1136);
    const Size bubble(400, 200);
    const Rect hero(356, 60, 140, 200);              // a figure at the bottom centre
    const Rect face(356, 140, 140, 120);             // its top 60 %
    const Rect hudColumn(10, 300, 100, 500);         // the item buttons down the left edge
    const Rect open(226, 270, 400, 200);             // a bubble already up over the hero
    struct Case {
        const char* what;
        Vec2 preferred;
        std::vector<Rect> avoid;
        Vec2 want; // (-1, -1): anywhere free
    };
    // A gap of 8 is kept: the face ends at y 260, so a bubble 200 high goes to 260 + 8 + 100 =
    // 368, and under the screen's top to 1136 - 8 - 100 = 1028. The last two cases start in a real
    // overlap, such as x 0 to 400 against the column's 10 to 110, and leave the choice of place
    // open.
    const Case cases[] = {
        {"free: where the talk put it", {426, 400}, {}, {426, 400}},
        {"over the face: above the head", {426, 200}, {}, {426, 368}},
        {"off the top: inside the screen", {426, 1200}, {}, {426, 1128 - 100}},
        {"over the HUD column: moved clear of it", {200, 500}, {hudColumn}, {-1, -1}},
        {"over another bubble: beside or above it", {426, 368}, {open}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NpcBubbleLayout::Surroundings around;
        around.area = screen;
        around.speaker = hero;
        around.hasSpeaker = true;
        around.avoid = c.avoid;
        const Vec2 at = NpcBubbleLayout::keepClear(c.preferred, bubble, around);
        // A negative x marks an open choice. It cannot clash with a real place, since a 400 wide
        // bubble on this screen has its centre at 200 or more.
        if (c.want.x >= 0) {
            EXPECT_EQ(at, c.want);
        }
        EXPECT_FALSE(overlaps(at, bubble, face));
        for (const Rect& r : c.avoid) {
            EXPECT_FALSE(overlaps(at, bubble, r));
        }
        // Compares the bubble's edges, not its centre, with the screen.
        EXPECT_GE(at.x - bubble.width / 2, screen.getMinX());
        EXPECT_LE(at.x + bubble.width / 2, screen.getMaxX());
        EXPECT_GE(at.y - bubble.height / 2, screen.getMinY());
        EXPECT_LE(at.y + bubble.height / 2, screen.getMaxY());
    }
}

// Boxed in on every side, the bubble takes the place that covers least, still on the screen.
TEST(NpcBubbleLayoutTest, WithNoFreePlaceTheBubbleCoversLeast) {
    NpcBubbleLayout::Surroundings around;
    around.area = Rect(0, 0, 852, 1136);
    // Two full-width bars leave a gap from y 560 to 600, far too low for a bubble 200 high.
    around.avoid = {Rect(0, 0, 852, 560), Rect(0, 600, 852, 536)};
    const Vec2 at = NpcBubbleLayout::keepClear({426, 300}, {400, 200}, around);
    // Adds up covered height only. Both bars span the whole width, so the covered width is the
    // same wherever the bubble stands on the screen.
    auto covered = [&](Vec2 c) {
        float sum = 0;
        for (const Rect& r : around.avoid) {
            // Negative when the two do not meet, hence the floor at zero below.
            const float h = std::min(c.y + 100, r.getMaxY()) - std::max(c.y - 100, r.getMinY());
            sum += std::max(0.0f, h);
        }
        return sum;
    };
    EXPECT_LT(covered(at), covered({426, 300}));
    // The preferred place lies wholly on the lower bar and covers 200. A bubble across the whole
    // gap covers 160: at y 580 it spans 480 to 680, 80 on each bar.
    EXPECT_LT(covered(at), 200.0f) << "partly over the gap between the two";
    EXPECT_LE(at.y + 100, 1136);
}

} // namespace

namespace {

// With every free place under open bubbles, a bubble waits for the ones its best place covers; a
// bubble only touching another, or boxed in by the HUD alone, shows at once.
TEST(NpcBubbleLayoutTest, ABubbleWaitsOnlyForTheOpenBubblesInItsWay) {
    const Size bubble(300, 150);
    // a slot one bubble wide in the middle of a screen the HUD covers elsewhere
    const std::vector<Rect> hud{Rect(0, 0, 852, 560), Rect(0, 840, 852, 296), Rect(0, 560, 160, 280),
                                Rect(500, 560, 352, 280)};
    // The rectangle of a bubble centred at (330, 700), the very place asked for below.
    const Rect slotBubble(180, 625, 300, 150);
    struct Case {
        const char* what;
        std::vector<Rect> avoid;
        std::vector<Rect> bubbles;
        // Indexes into bubbles, so the third case expects 1 for the second entry.
        std::vector<std::size_t> waitFor;
    };
    // What matters is the room left in the slot. A bubble from x 480 leaves 160 to 480, 320 wide,
    // enough for 300. One from x 440 leaves 280, too little, and only 40 above and below it, so it
    // must be waited for.
    const Case cases[] = {
        {"the slot free: shows there", hud, {}, {}},
        {"the slot taken by an open bubble: waits for it", hud, {slotBubble}, {0}},
        {"a second open bubble out of the way is not waited for",
         hud,
         {Rect(600, 900, 200, 100), slotBubble},
         {1}},
        {"an open bubble meeting the slot's edge: not in the way", hud, {Rect(480, 600, 20, 200)}, {}},
        {"reaching into the slot past its spare width: in the way", hud, {Rect(440, 600, 60, 200)}, {0}},
        {"no HUD: beside the open bubble instead of waiting", {}, {slotBubble}, {}},
        {"the HUD alone leaves no room: no waiting, the place that covers least",
         {Rect(0, 0, 852, 1136)},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NpcBubbleLayout::Surroundings around;
        around.area = Rect(0, 0, 852, 1136);
        around.avoid = c.avoid;
        // Kept apart from avoid because only open bubbles can be waited for; the HUD never appears
        // in waitFor.
        around.bubbles = c.bubbles;
        const NpcBubbleLayout::Placement got = NpcBubbleLayout::place({330, 700}, bubble, around);
        EXPECT_EQ(got.waitFor, c.waitFor);
        // A bubble that has to wait is placed where an open one still stands, so overlap is
        // expected then. The single avoid rectangle marks the last case, where the HUD fills the
        // screen and no place is free.
        if (got.waitFor.empty() && c.avoid.size() != 1) {
            for (const Rect& r : c.bubbles)
                EXPECT_FALSE(overlaps(got.centre, bubble, r));
            for (const Rect& r : c.avoid)
                EXPECT_FALSE(overlaps(got.centre, bubble, r));
        }
    }
}

} // namespace
