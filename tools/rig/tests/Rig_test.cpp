/*
 * Checks the rig library from XML text to finished SVG, mostly on one small arm rig whose expected
 * numbers can be worked out by hand. A test parses the rig, asks for frames or resolves a single
 * pose, and then examines the states, matrices or SVG that come back. Problems are gathered in a
 * list in place of stderr, so tests can demand that it is empty or holds exact messages. Frame
 * names and easing are tested directly through their free functions. The last test loads the hero
 * rig from the source tree and is skipped when that file is absent.
 */
#include "Rig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// A two-part arm: the hand hangs off the end of the upper arm and turns with it.
const char* kArm = R"(<rig name="arm" width="100" height="100">
  <part id="upper" pivot="10,50" z="1"><rect x="10" y="45" width="40" height="10"/></part>
  <part id="hand" parent="upper" pivot="50,50" z="2"><circle cx="55" cy="50" r="5"/></part>
  <part id="mask" parent="upper" pivot="50,50" z="3" visible="0"><rect x="0" y="0" width="5" height="5"/></part>
  <pose name="up"><p part="upper" rotate="-90"/></pose>
  <pose name="upWave" base="up"><p part="hand" rotate="45" dy="2"/></pose>
  <pose name="grow"><p part="hand" scale="2" opacity="0.5"/></pose>
  <set sheet="plain"/>
  <set sheet="masked" offset="10" show="mask" hide="hand"/>
  <anim pattern="lift%02d.png" start="1" loop="1">
    <key pose="rest" at="0"/><key pose="up" at="2"/><key pose="rest" at="4"/>
  </anim>
  <frame pattern="wave%02d.png" number="1" pose="upWave"/>
</rig>)";

// Gathers reported lines in the order they arrive. The callback from report() captures `this`, so
// the object must outlive every copy of that callback and must not be moved while one is in use.
struct Collected {
    std::vector<std::string> lines;
    rig::Report report() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

// Parses the shared arm rig into the caller's log. Tests that later expect `log.lines` to be empty
// therefore also check that the fixture itself loads without a report.
rig::Rig arm(Collected& log) {
    std::optional<rig::Rig> r = rig::Rig::parse(kArm, "arm.rig.xml", log.report());
    EXPECT_TRUE(r.has_value());
    return *r;
}

// Returns a reference into `frames`, so the vector must outlive the result, and it must not be
// empty. A missing name fails the test but still returns the first frame, so the remaining checks
// run and may add failures of their own.
const rig::Frame& frameNamed(const std::vector<rig::Frame>& frames, const std::string& sheet,
                             const std::string& name) {
    for (const rig::Frame& f : frames)
        if (f.sheet == sheet && f.name == name)
            return f;
    ADD_FAILURE() << "no frame " << sheet << "/" << name;
    return frames.front();
}

// Pins down the order of composition: the parent chain acts on the child, and the child's own
// channels work within the parent's turned frame.
TEST(Rig, ChildTurnsAboutItsParentsPivot) {
    Collected log;
    const rig::Rig r = arm(log);
    const auto states = r.resolve("up", log.report());
    // The hand's centre (55, 50) lies 45 right of the shoulder (10, 50); a quarter turn
    // counter-clockwise on screen lifts it straight above the shoulder.
    const auto p = r.worldTransform("hand", states).apply(55, 50);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 5, 1e-9);
    // The hand's own turn and offset come after the parent's: its pivot lands on the turned elbow.
    const auto w = r.resolve("upWave", log.report());
    // The point is the hand's own pivot, so its 45 degree turn does not move it and only dy shows.
    // (50, 52) lies (40, 2) from the shoulder; the parent's -90 turns that into (2, -40), which
    // gives (12, 10).
    const auto elbow = r.worldTransform("hand", w).apply(50, 50);
    EXPECT_NEAR(elbow[0], 10 + 2, 1e-9); // dy 2 in the hand's frame is along +x after the turn
    EXPECT_NEAR(elbow[1], 10, 1e-9);
    EXPECT_TRUE(log.lines.empty());
}

// The loop has its last key at 4, so it writes frames 0 to 3. Writing frame 4 as well would show
// the rest pose twice in a row when the cycle restarts.
TEST(Rig, KeysTweenAndLoopsDoNotRepeatTheirFirstFrame) {
    Collected log;
    // The rig is a temporary and is gone after this line. That is fine because each Frame holds
    // its strings and states by value.
    const std::vector<rig::Frame> frames = arm(log).frames(log.report());
    std::vector<std::string> names;
    for (const rig::Frame& f : frames)
        names.push_back(f.sheet + "/" + f.name);
    // Sets form the outer order and file order the inner one: all of "plain" comes before
    // "masked". The offset of 10 is added to every number, the single frame's included, so lift01
    // becomes lift11 and wave01 becomes wave11.
    const std::vector<std::string> expected{"plain/lift01.png",  "plain/lift02.png",  "plain/lift03.png",
                                            "plain/lift04.png",  "plain/wave01.png",  "masked/lift11.png",
                                            "masked/lift12.png", "masked/lift13.png", "masked/lift14.png",
                                            "masked/wave11.png"};
    EXPECT_EQ(names, expected);
    // The keys are rest at 0, up (-90) at 2 and rest at 4. With linear easing, frames 1 and 3 lie
    // halfway between keys, at -45.
    const double turns[] = {0, -45, -90, -45};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(
            frameNamed(frames, "plain", "lift0" + std::to_string(i + 1) + ".png").states.at("upper").rotate,
            turns[i], 1e-9)
            << "frame " << i + 1;
    // A derived pose keeps what its base sets and adds its own channels.
    const rig::Frame& wave = frameNamed(frames, "plain", "wave01.png");
    // "upWave" itself names only the hand, so the -90 can only have come from its base pose "up".
    EXPECT_EQ(wave.states.at("upper").rotate, -90);
    EXPECT_EQ(wave.states.at("hand").rotate, 45);
    EXPECT_TRUE(log.lines.empty());
}

// "mask" is hidden at rest and no pose mentions it, so any difference between the two sheets comes
// from the sets' show and hide lists.
TEST(Rig, SetsToggleParts) {
    Collected log;
    const rig::Rig r = arm(log);
    const std::vector<rig::Frame> frames = r.frames(log.report());
    const rig::Frame& plain = frameNamed(frames, "plain", "lift01.png");
    const rig::Frame& masked = frameNamed(frames, "masked", "lift11.png");
    EXPECT_TRUE(r.drawn("hand", plain.states));
    EXPECT_FALSE(r.drawn("mask", plain.states));
    EXPECT_FALSE(r.drawn("hand", masked.states));
    EXPECT_TRUE(r.drawn("mask", masked.states));

    // A hidden parent hides what rides on it.
    auto states = plain.states;
    // `states` is a copy, so the frame is left as it was. The hand's own flag stays true, which
    // leaves the parent as the only reason for it not to be drawn.
    states["upper"].visible = false;
    EXPECT_FALSE(r.drawn("hand", states));
}

// Reads the drawing order back from the SVG: later groups paint over earlier ones, so the ids must
// come out by rising z. A hidden part must have no group at all.
TEST(Rig, SvgDrawsVisiblePartsInDepthOrder) {
    Collected log;
    const rig::Rig r = arm(log);
    const std::vector<rig::Frame> frames = r.frames(log.report());
    for (const auto& [sheet, name, expected] :
         std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>{
             {"plain", "lift01.png", {"upper", "hand"}}, {"masked", "lift11.png", {"upper", "mask"}}}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(r.svg(frameNamed(frames, sheet, name)).c_str())) << name;
        const pugi::xml_node svg = doc.child("svg");
        EXPECT_STREQ(svg.attribute("width").value(), "100");
        EXPECT_STREQ(svg.attribute("viewBox").value(), "0 0 100 100");
        std::vector<std::string> ids;
        // Only direct children of the root are visited. Parts are expected as flat siblings, each
        // with its full matrix, and not nested under their parents.
        for (const pugi::xml_node& g : svg.children("g"))
            ids.push_back(g.attribute("id").value());
        EXPECT_EQ(ids, expected) << name;
    }
    // Opacity rides along; a fragment is copied as written.
    Collected log2;
    const auto grown = r.resolve("grow", log2.report());
    // svg() can draw a frame put together by hand, so a pose that no anim uses can be tested too.
    rig::Frame f{"plain", "x.png", grown};
    const std::string text = r.svg(f);
    // Compared as text, because parsing would hide changes in number format or in the copied
    // fragment. Scaling by 2 about the pivot (50, 50) puts the translation at 50 - 2 * 50 = -50 on
    // both axes.
    EXPECT_NE(text.find("<g id=\"hand\" transform=\"matrix(2 0 0 2 -50 -50)\" opacity=\"0.5\">"
                        "<circle cx=\"55\" cy=\"50\" r=\"5\"/></g>"),
              std::string::npos)
        << text;
}

// A wider frame than the drawing: the canvas grows and the figure moves right by half the extra, so
// it stays in the middle; the rig's own coordinates (pivots, transforms) do not change.
TEST(Rig, FrameWidthWidensTheCanvasAndCentresTheDrawing) {
    // One variation of the rig's opening tag. `attribute` is pasted in as raw XML, and `problem`
    // means that exactly one report is expected while parsing still succeeds.
    struct Case {
        const char* attribute;
        int frameWidth;
        const char* viewBox;
        const char* upperMatrix; // rest pose: the shift alone
        bool problem;
    };
    // A width of 129 leaves 29 extra, so the shift is 14.5. A width below the drawing's own 100,
    // or one that is not a number, is reported and falls back to 100 with no shift.
    const Case cases[] = {
        {"", 100, "0 0 100 100", "matrix(1 0 0 1 0 0)", false},
        {" frame-width=\"100\"", 100, "0 0 100 100", "matrix(1 0 0 1 0 0)", false},
        {" frame-width=\"129\"", 129, "0 0 129 100", "matrix(1 0 0 1 14.5 0)", false},
        {" frame-width=\"80\"", 100, "0 0 100 100", "matrix(1 0 0 1 0 0)", true},
        {" frame-width=\"wide\"", 100, "0 0 100 100", "matrix(1 0 0 1 0 0)", true},
    };
    for (const Case& c : cases) {
        std::string xml = kArm;
        // Replacing zero characters inserts the attribute in front of the match. The first
        // height="100" is the one in the rig's own tag, since the shapes in the fixture are
        // smaller.
        xml.replace(xml.find(" height=\"100\""), 0, c.attribute);
        Collected log;
        const std::optional<rig::Rig> r = rig::Rig::parse(xml, "arm.rig.xml", log.report());
        ASSERT_TRUE(r.has_value()) << c.attribute;
        EXPECT_EQ(r->width(), 100) << c.attribute;
        EXPECT_EQ(r->frameWidth(), c.frameWidth) << c.attribute;
        // Counted before frames() is called, so the number covers parsing alone.
        EXPECT_EQ(log.lines.size(), c.problem ? 1u : 0u) << c.attribute;
        // A failed EXPECT does not stop the test, so the list is checked again before its first
        // line is read.
        if (c.problem && !log.lines.empty()) {
            EXPECT_EQ(log.lines[0].rfind("arm.rig.xml: rig: key 'frame-width'", 0), 0u) << log.lines[0];
        }

        const std::vector<rig::Frame> frames = r->frames(log.report());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(r->svg(frameNamed(frames, "plain", "lift01.png")).c_str()));
        const pugi::xml_node svg = doc.child("svg");
        EXPECT_EQ(svg.attribute("width").as_int(), c.frameWidth) << c.attribute;
        EXPECT_EQ(svg.attribute("height").as_int(), 100) << c.attribute;
        EXPECT_STREQ(svg.attribute("viewBox").value(), c.viewBox) << c.attribute;
        // At rest the upper arm has no transform of its own, so its matrix shows nothing but the
        // shift.
        EXPECT_STREQ(svg.find_child_by_attribute("g", "id", "upper").attribute("transform").value(),
                     c.upperMatrix)
            << c.attribute;
    }

    // A turned part: the shift comes after its own transform, which stays in rig coordinates.
    std::string xml = kArm;
    xml.replace(xml.find(" height=\"100\""), 0, " frame-width=\"129\"");
    Collected log;
    const rig::Rig r = *rig::Rig::parse(xml, "arm.rig.xml", log.report());
    const auto up = r.resolve("up", log.report());
    // The same point lands at x = 10 as in the rig without a frame width; the shift is added only
    // when svg() writes the document.
    const auto hand = r.worldTransform("hand", up).apply(55, 50);
    EXPECT_NEAR(hand[0], 10, 1e-9) << "world transforms stay in the rig's coordinates";
    rig::Frame f{"plain", "up.png", up};
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(r.svg(f).c_str()));
    // upper turns -90 about (10, 50): matrix(0 -1 1 0 -40 60), then 14.5 to the right
    EXPECT_STREQ(doc.child("svg").find_child_by_attribute("g", "id", "upper").attribute("transform").value(),
                 "matrix(0 -1 1 0 -25.5 60)");
}

// Each broken element must cost only itself: it is reported by label, element and key, then
// skipped or defaulted, and the rig still loads.
TEST(Rig, BadInputIsNamedAndSkipped) {
    // Parts "a" and "b" name each other as parent to form the loop. There is no <set>, so the
    // sheet name has to come from the root's own attribute.
    const char* bad = R"(<rig name="bad" width="50" height="50" sheet="s">
      <part id="a" parent="b" pivot="1,2"><rect/></part>
      <part id="b" parent="a" z="up"><rect/></part>
      <part id="c" parent="ghost" pivot="oops"><rect/></part>
      <part><rect/></part>
      <pose name="p"><p part="zz" rotate="1"/><p part="a" rotate="x"/></pose>
      <anim pattern="x%s.png"><key pose="rest" at="0"/></anim>
      <anim pattern="y%d.png"><key pose="nowhere" at="0"/></anim>
      <anim pattern="z%d.png"><key pose="rest" at="2"/><key pose="p" at="1"/></anim>
      <frame pattern="ok%02d.png" number="3" pose="p"/>
    </rig>)";
    Collected log;
    const std::optional<rig::Rig> r = rig::Rig::parse(bad, "bad.rig.xml", log.report());
    ASSERT_TRUE(r.has_value());
    // The order counts as well. Bad part attributes come first, then parent links, which are
    // checked once all parts are known, then poses, then anims. The loop is reported once, for
    // "a", and attributes that are merely absent, such as the pivot of "b", cause no line.
    const std::vector<std::string> expected{
        "bad.rig.xml: part 'b': key 'z' is not a number: 'up'",
        "bad.rig.xml: part 'c': key 'pivot' is not 'x,y'",
        "bad.rig.xml: part: key 'id' is missing; part skipped",
        "bad.rig.xml: part 'c': parent 'ghost' does not exist; drawn unparented",
        "bad.rig.xml: part 'a': parents form a loop; drawn unparented",
        "bad.rig.xml: pose 'p' part 'zz': no such part; entry ignored",
        "bad.rig.xml: pose 'p' part 'a': key 'rotate' is not a number: 'x'",
        "bad.rig.xml: anim 'x%s.png': key 'pattern' needs exactly one integer conversion such as %02d; "
        "skipped",
        "bad.rig.xml: anim 'y%d.png': pose 'nowhere' does not exist; skipped",
        "bad.rig.xml: anim 'z%d.png': keys must start at 0 and rise strictly; skipped",
    };
    EXPECT_EQ(log.lines, expected);
    const std::vector<rig::Frame> frames = r->frames(log.report());
    // All three anims were refused, which leaves the single <frame> element. Its pose "p" is still
    // usable although both of its entries were bad.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].sheet, "s");
    EXPECT_EQ(frames[0].name, "ok03.png");
    // With the loop broken the transform walk ends.
    EXPECT_NO_FATAL_FAILURE(r->worldTransform("b", frames[0].states));

    for (const char* broken :
         {"<rig name='x' width='1'", "<notarig/>", "<rig name='x' width='0' height='5'/>"}) {
        // Cut-off XML, a wrong root element and a zero width are beyond repair: parse() returns
        // nothing and explains why in exactly one line that starts with the label.
        Collected l;
        EXPECT_FALSE(rig::Rig::parse(broken, "broken.rig.xml", l.report()).has_value()) << broken;
        // An ASSERT, because the next check reads the first line and needs it to exist.
        ASSERT_EQ(l.lines.size(), 1u) << broken;
        EXPECT_EQ(l.lines[0].rfind("broken.rig.xml: ", 0), 0u) << l.lines[0];
    }
}

TEST(Rig, FrameNamesTakeOneIntegerConversion) {
    // "%%" prints a percent sign and does not count as a conversion, so "100%%-%d" is accepted.
    // "%99999999d" has a single integer conversion and is refused all the same, because of its
    // huge width. For the refused patterns the number plays no part.
    const std::vector<std::tuple<std::string, int, std::optional<std::string>>> cases{
        {"stand%02d.png", 3, "stand03.png"},
        {"stand%d.png", 12, "stand12.png"},
        {"a%03i", 7, "a007"},
        {"100%%-%d", 5, "100%-5"},
        {"%s.png", 1, std::nullopt},
        {"a%d%d", 1, std::nullopt},
        {"plain.png", 1, std::nullopt},
        {"%n", 1, std::nullopt},
        {"%99999999d", 1, std::nullopt},
        {"tail%", 1, std::nullopt},
    };
    for (const auto& [pattern, n, expected] : cases)
        EXPECT_EQ(rig::formatName(pattern, n), expected) << pattern;
}

// Every easing must hit both ends, or key poses would not appear exactly as written. At the
// middle, In and Out are tested only for the side of 0.5 they fall on, so their curves may change
// without breaking this.
TEST(Rig, EasingKeepsEndsAndShapesTheMiddle) {
    for (rig::Ease e : {rig::Ease::Linear, rig::Ease::In, rig::Ease::Out, rig::Ease::InOut}) {
        EXPECT_DOUBLE_EQ(rig::tween(2, 6, 0, e), 2);
        EXPECT_DOUBLE_EQ(rig::tween(2, 6, 1, e), 6);
    }
    EXPECT_DOUBLE_EQ(rig::tween(0, 1, 0.5, rig::Ease::Linear), 0.5);
    EXPECT_LT(rig::tween(0, 1, 0.5, rig::Ease::In), 0.5);
    EXPECT_GT(rig::tween(0, 1, 0.5, rig::Ease::Out), 0.5);
    EXPECT_NEAR(rig::tween(0, 1, 0.5, rig::Ease::InOut), 0.5, 1e-12);
}

// The hero's rig in the tree must load without a single problem and make both sets.
TEST(Rig, HeroRigLoadsCleanly) {
    // The macro is not defined here; the build must supply it as a string with the root of the
    // source tree.
    const std::string path = std::string(BRINDLEWICK_SOURCE_DIR) + "/assets/rigs/hero.rig.xml";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no hero rig yet";
    Collected log;
    const std::optional<rig::Rig> r = rig::Rig::load(path, log.report());
    ASSERT_TRUE(r.has_value());
    const std::vector<rig::Frame> frames = r->frames(log.report());
    // The message is evaluated only when the check fails, and then the list has a first line to
    // show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // 189 wide: the game centres the landing box on the hero for frames of that width
    EXPECT_EQ(r->frameWidth(), 189);
    // Half of the extra width: 14.5 on each side of a 189 wide frame means the hero is drawn 160
    // wide.
    EXPECT_DOUBLE_EQ(r->frameShift(), 14.5);
    bool plain = false, masked = false;
    for (const rig::Frame& f : frames) {
        // One known name per sheet is enough to show that both sets produced frames; the other
        // frames are not checked.
        plain |= f.sheet == "heroact01" && f.name == "stand01.png";
        masked |= f.sheet == "heroact02" && f.name == "stand11.png";
    }
    EXPECT_TRUE(plain);
    EXPECT_TRUE(masked);
}

} // namespace
