/*
 * Checks how particle settings are read from property-list text into a ParticleConfig, and what is
 * reported on the way. Small helpers build key and value fragments, parse() wraps them into a
 * document, reads it and returns the config together with the report lines. The tests then cover a
 * gravity emitter, a radius emitter, missing or wrong values, and blend factors. Fragments are
 * joined as plain strings, so a test picks its keys by adding or leaving out pieces.
 */
#include "stage/data/PropertyList.h"
#include "stage/particles/ParticleConfig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stage {
namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// std::to_string writes a double with six decimals, so 0.25 becomes "0.250000"; values that need
// finer digits would be rounded here, before the parser sees them.
std::string real(const char* key, double v) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
}

std::string integer(const char* key, int v) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(v) + "</integer>";
}

// Gives the eight start and finish channels the same 0.5, but the one variance 0.25, so a variance
// read from the wrong key would not match.
std::string colors() {
    std::string s;
    for (const char* k : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                          "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
        s += real(k, 0.5);
    }
    return s + real("startColorVarianceAlpha", 0.25);
}

struct Parsed {
    ParticleConfig config;
    std::vector<std::string> reports;
};

// The report lambda holds `out` by reference, so lines end up in the result whether they come from
// parsing the text or from fromPlist reading the keys. If the text does not parse, the test is
// marked failed and the config stays at its defaults.
Parsed parse(const std::string& body) {
    Parsed out;
    std::string error;
    auto list = PropertyList::parse(plist(body), "particles/test.plist", error,
                                    [&](const std::string& line) { out.reports.push_back(line); });
    EXPECT_TRUE(list.has_value()) << error;
    if (list) {
        out.config = ParticleConfig::fromPlist(list->dict());
    }
    return out;
}

// A complete gravity emitter that must cause no report. It leaves out emissionRate and several
// variances on purpose, which shows that those keys are optional.
const std::string kGravityBody =
    integer("maxParticles", 120) + integer("emitterType", 0) + real("duration", -1) +
    real("particleLifespan", 1.5) + real("particleLifespanVariance", 0.25) + real("angle", 90) +
    real("angleVariance", 10) + real("startParticleSize", 32) + real("finishParticleSize", 8) +
    real("gravityx", 0) + real("gravityy", -200) + real("speed", 150) + real("speedVariance", 20) +
    real("radialAcceleration", 5) + real("tangentialAcceleration", -7) + integer("blendFuncSource", 770) +
    integer("blendFuncDestination", 1) + real("sourcePositionVariancex", 40) + colors() +
    "<key>textureFileName</key><string>fire.png</string><key>rotationIsDir</key><true/>";

TEST(ParticleConfigTest, ReadsAGravityEmitter) {
    const Parsed p = parse(kGravityBody);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(p.reports.empty()) << p.reports.front();
    const ParticleConfig& c = p.config;
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    // 120 particles / 1.5 s of life = 80 per second.
    EXPECT_FLOAT_EQ(c.emissionRate, 80.f); // no rate in the file: maxParticles / life
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.gravityY, -200);
    EXPECT_FLOAT_EQ(c.speed, 150);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -7);
    EXPECT_FLOAT_EQ(c.posVarX, 40);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.25f);
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.textureFileName, "fire.png");
    // SRC_ALPHA / ONE written for straight alpha becomes ONE / ONE on premultiplied textures.
    EXPECT_EQ(c.blend, BlendFunc::additive());
}

TEST(ParticleConfigTest, ReadsARadiusEmitterWithItsOwnRate) {
    // The gravity and speed keys are left out here and must not be reported, since radius mode has
    // no use for them. The blend keys are missing too, which gives the default blend silently.
    const Parsed p = parse(integer("maxParticles", 50) + integer("emitterType", 1) + real("duration", 2) +
                           real("particleLifespan", 1) + real("angle", 0) + real("startParticleSize", 10) +
                           real("maxRadius", 100) + real("minRadius", 0) + real("rotatePerSecond", 180) +
                           real("emissionRate", 12.5) + colors());
    EXPECT_TRUE(p.reports.empty());
    EXPECT_EQ(p.config.mode, ParticleConfig::Mode::Radius);
    // maxRadius in the file is the radius a particle starts from, so 100 lands in startRadius.
    EXPECT_FLOAT_EQ(p.config.startRadius, 100);
    EXPECT_FLOAT_EQ(p.config.rotatePerSecond, 180);
    // A rate in the file wins over the derived one, which would be 50 / 1 = 50.
    EXPECT_FLOAT_EQ(p.config.emissionRate, 12.5f);
    EXPECT_FLOAT_EQ(p.config.duration, 2);
    EXPECT_EQ(p.config.endSize, -1); // no finish size: keeps its start size
    EXPECT_EQ(p.config.blend, BlendFunc::alphaPremultiplied());
}

TEST(ParticleConfigTest, MissingAndBadKeysAreReportedByFileAndKeyAndMadeHarmless) {
    // Mixes the kinds of bad input: a negative count, an unknown emitter type, text where a number
    // belongs, and keys that are absent. Type 7 falls back to gravity mode, and that is why
    // gravityx and speed are then expected and reported as missing.
    const Parsed p = parse(integer("maxParticles", -5) + integer("emitterType", 7) +
                           real("particleLifespan", 1) + "<key>angle</key><string>up</string>" + colors());
    auto reported = [&](const std::string& key) {
        for (const std::string& line : p.reports) {
            // File and key must stand in the same line. The quotes around the key keep "speed"
            // from matching a report about "speedVariance".
            if (line.find("particles/test.plist") != std::string::npos &&
                line.find("\"" + key + "\"") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    for (const char* key :
         {"maxParticles", "emitterType", "duration", "angle", "startParticleSize", "gravityx", "speed"}) {
        EXPECT_TRUE(reported(key)) << key;
    }
    // A count of -5 becomes 0, so the derived rate is 0 / 1 = 0 and the emitter gives off nothing.
    // The missing duration becomes -1, the value an endless emitter uses.
    EXPECT_EQ(p.config.maxParticles, 0);
    EXPECT_EQ(p.config.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(p.config.emissionRate, 0);
    EXPECT_EQ(p.config.duration, -1);
}

// A factor outside the GL set would reach glBlendFunc as an error, or as an out-of-range cast when
// negative: it is refused by file and key and the pair falls back to the default blend.
TEST(ParticleConfigTest, BlendFactorsOutsideTheGlSetAreRefusedForTheDefaultBlend) {
    struct Case {
        std::string blend;
        BlendFunc expected;
        std::vector<std::string> reports;
    };
    const std::string file = "particles/test.plist: ";
    // One refused factor discards the pair: 1 with 4e9 yields the default blend, although 1 is
    // valid by itself. The two sides accept different sets, since 776 passes as a source but is
    // refused as a destination. When both are wrong there are two reports, source first. 770.5
    // must be refused and not cut down to 770, and 4e9 is written as a real because it does not
    // fit the int taken by integer().
    const Case cases[] = {
        {integer("blendFuncSource", 770) + integer("blendFuncDestination", 771), BlendFunc::alphaPremultiplied(), {}},
        {integer("blendFuncSource", 1) + integer("blendFuncDestination", 0), BlendFunc::disabled(), {}},
        {integer("blendFuncSource", 776) + integer("blendFuncDestination", 775), BlendFunc{776, 775}, {}},
        {integer("blendFuncSource", 770) + integer("blendFuncDestination", -1),
         BlendFunc::alphaPremultiplied(),
         {file + "key \"blendFuncDestination\": -1 is not a GL blend factor; using the default blend"}},
        {real("blendFuncSource", 770.5) + integer("blendFuncDestination", 1),
         BlendFunc::alphaPremultiplied(),
         {file + "key \"blendFuncSource\": 770.5 is not a GL blend factor; using the default blend"}},
        {integer("blendFuncSource", 5000) + integer("blendFuncDestination", 776),
         BlendFunc::alphaPremultiplied(),
         {file + "key \"blendFuncSource\": 5000 is not a GL blend factor; using the default blend",
          file + "key \"blendFuncDestination\": 776 is not a GL blend factor; using the default blend"}},
        {integer("blendFuncSource", 1) + real("blendFuncDestination", 4e9), BlendFunc::alphaPremultiplied(),
         {file + "key \"blendFuncDestination\": 4e+09 is not a GL blend factor; using the default blend"}},
    };
    // A radius emitter with its required keys in place, so that the reports compared below come
    // from the blend factors alone.
    const std::string rest = integer("maxParticles", 10) + integer("emitterType", 1) + real("duration", 2) +
                             real("particleLifespan", 1) + real("angle", 0) + real("startParticleSize", 10) +
                             real("maxRadius", 100) + real("minRadius", 0) + real("rotatePerSecond", 180) +
                             colors();
    for (const Case& c : cases) {
        const Parsed p = parse(rest + c.blend);
        EXPECT_EQ(p.config.blend, c.expected) << c.blend;
        // Compares the whole list, so an extra line, another order or a changed wording fails as
        // well.
        EXPECT_EQ(p.reports, c.reports) << c.blend;
    }
}

} // namespace
} // namespace stage
