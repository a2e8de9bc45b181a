/*
 * Translates a particle property list into a ParticleConfig, substituting for bad values instead
 * of failing. fromPlist starts from the struct's defaults, and the number helpers write a field
 * only once its value has proved finite, so an unreadable key keeps the default. Order matters:
 * the emitter type is settled before the mode-specific keys are read, and the lifespan and
 * particle count before the emission rate that may be worked out from them.
 */
#include "stage/particles/ParticleConfig.h"

#include "stage/data/PlistRow.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>

namespace stage {

namespace {

// A number under `key` when it is there (integer or real); reports nothing.
bool optional(const PlistRow& dict, const char* key, float& out) {
    // Absence is silent, but a value that is present and not a finite number is reported. Either
    // way out keeps what it held.
    if (!dict.has(key)) {
        return false;
    }
    const std::optional<double> v = dict.tryReal(key);
    if (!v || !std::isfinite(*v)) {
        dict.report(std::string("key \"") + key + "\": expected a number");
        return false;
    }
    out = static_cast<float>(*v);
    return true;
}

// A number the emitter needs: missing or malformed is reported, the default stays.
void required(const PlistRow& dict, const char* key, float& out) {
    if (!dict.has(key)) {
        dict.report(std::string("key \"") + key + "\": missing");
        return;
    }
    // The result can be ignored: optional has already reported a malformed value and left out
    // alone.
    optional(dict, key, out);
}

void color(const PlistRow& dict, const char* prefix, ParticleColor& out, bool needed) {
    const std::string p(prefix);
    // Each suffix is paired with a pointer to its field, so the prefix "startColor" reads
    // startColorRed, startColorGreen, startColorBlue and startColorAlpha.
    for (auto [suffix, field] : {std::pair{"Red", &out.r}, std::pair{"Green", &out.g},
                                 std::pair{"Blue", &out.b}, std::pair{"Alpha", &out.a}}) {
        const std::string key = p + suffix;
        if (needed) {
            required(dict, key.c_str(), *field);
        } else {
            optional(dict, key.c_str(), *field);
        }
    }
}

// Whether `v` names a GL blend factor: ZERO, ONE or SRC_COLOR .. ONE_MINUS_DST_COLOR, and
// SRC_ALPHA_SATURATE as a source. Anything else would reach glBlendFunc as an error, or as an
// out-of-range cast when negative.
bool isBlendFactor(float v, bool source) {
    constexpr unsigned kSrcAlphaSaturate = 0x0308;
    // GL factors are whole numbers, so 770.5 fails here although it lies inside the range tested
    // below.
    if (v != std::floor(v))
        return false;
    if (v == BlendFunc::ZERO || v == BlendFunc::ONE)
        return true;
    if (v >= BlendFunc::SRC_COLOR && v <= BlendFunc::ONE_MINUS_DST_COLOR)
        return true;
    return source && v == kSrcAlphaSaturate;
}

} // namespace

ParticleConfig ParticleConfig::fromPlist(const PlistRow& dict) {
    ParticleConfig c;
    if (!dict.valid()) {
        return c;
    }
    float value = 0;
    required(dict, "maxParticles", value);
    // Checked before the cast to int, which is undefined for a float outside int's range. A
    // fraction within the range is cut off: 99.9 becomes 99.
    if (value < 0 || value > 100000) {
        dict.report("key \"maxParticles\": out of range, no particles");
        value = 0;
    }
    c.maxParticles = static_cast<int>(value);

    float type = 0;
    required(dict, "emitterType", type);
    // A missing type leaves 0 and so also means gravity, after the report from required.
    if (type != 0 && type != 1) {
        dict.report("key \"emitterType\": expected 0 (gravity) or 1 (radius); using gravity");
        type = 0;
    }
    c.mode = type == 1 ? Mode::Radius : Mode::Gravity;

    required(dict, "duration", c.duration);
    // Every negative duration is folded into the single value -1.
    if (c.duration < 0) {
        c.duration = -1;
    }
    required(dict, "particleLifespan", c.life);
    optional(dict, "particleLifespanVariance", c.lifeVar);
    required(dict, "angle", c.angle);
    optional(dict, "angleVariance", c.angleVar);
    required(dict, "startParticleSize", c.startSize);
    optional(dict, "startParticleSizeVariance", c.startSizeVar);
    optional(dict, "finishParticleSize", c.endSize);
    optional(dict, "finishParticleSizeVariance", c.endSizeVar);
    optional(dict, "rotationStart", c.startSpin);
    optional(dict, "rotationStartVariance", c.startSpinVar);
    optional(dict, "rotationEnd", c.endSpin);
    optional(dict, "rotationEndVariance", c.endSpinVar);
    optional(dict, "sourcePositionVariancex", c.posVarX);
    optional(dict, "sourcePositionVariancey", c.posVarY);
    color(dict, "startColor", c.startColor, true);
    color(dict, "startColorVariance", c.startColorVar, false);
    color(dict, "finishColor", c.endColor, true);
    color(dict, "finishColorVariance", c.endColorVar, false);

    float src = BlendFunc::SRC_ALPHA;
    float dst = BlendFunc::ONE_MINUS_SRC_ALPHA;
    optional(dict, "blendFuncSource", src);
    optional(dict, "blendFuncDestination", dst);
    bool blendOk = true;
    // Both factors are checked before the fallback, so each bad one gets its own report. One bad
    // factor then resets both, so a factor from the file is not paired with a substituted one.
    for (auto [key, v, source] : {std::tuple{"blendFuncSource", src, true},
                                  std::tuple{"blendFuncDestination", dst, false}}) {
        if (isBlendFactor(v, source))
            continue;
        char number[32];
        std::snprintf(number, sizeof number, "%g", static_cast<double>(v));
        dict.report(std::string("key \"") + key + "\": " + number +
                    " is not a GL blend factor; using the default blend");
        blendOk = false;
    }
    if (!blendOk) {
        src = BlendFunc::SRC_ALPHA;
        dst = BlendFunc::ONE_MINUS_SRC_ALPHA;
    }
    // Files are written for straight-alpha textures; ours are premultiplied.
    c.blend = BlendFunc::fromStraightAlpha(static_cast<unsigned>(src), static_cast<unsigned>(dst));

    // Only the chosen mode's keys are read, so a gravity file is not reported for lacking
    // maxRadius, and the other mode's fields keep their defaults.
    if (c.mode == Mode::Gravity) {
        required(dict, "gravityx", c.gravityX);
        required(dict, "gravityy", c.gravityY);
        required(dict, "speed", c.speed);
        optional(dict, "speedVariance", c.speedVar);
        optional(dict, "radialAcceleration", c.radialAccel);
        optional(dict, "radialAccelVariance", c.radialAccelVar);
        optional(dict, "tangentialAcceleration", c.tangentialAccel);
        optional(dict, "tangentialAccelVariance", c.tangentialAccelVar);
        float dir = 0;
        // The flag may be a plist boolean or a number, where any nonzero value counts as true;
        // absent or malformed means false.
        if (const PlistValue* v = dict.value("rotationIsDir")) {
            if (const bool* b = v->boolean()) {
                dir = *b ? 1.f : 0.f;
            } else {
                optional(dict, "rotationIsDir", dir);
            }
        }
        c.rotationIsDir = dir != 0;
    } else {
        required(dict, "maxRadius", c.startRadius);
        optional(dict, "maxRadiusVariance", c.startRadiusVar);
        required(dict, "minRadius", c.endRadius);
        optional(dict, "minRadiusVariance", c.endRadiusVar);
        required(dict, "rotatePerSecond", c.rotatePerSecond);
        optional(dict, "rotatePerSecondVariance", c.rotatePerSecondVar);
    }

    // Clamped before the emission rate below is derived from it.
    if (c.life < 0) {
        dict.report("key \"particleLifespan\": negative, using 0");
        c.life = 0;
    }
    // Without a rate, or with a negative one, choose the rate that emits maxParticles over one
    // lifespan: 200 particles with a lifespan of 4 give 50. A lifespan of 0 gives a rate of 0
    // instead of a division by zero.
    if (!optional(dict, "emissionRate", c.emissionRate) || c.emissionRate < 0) {
        c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
    }

    // For both texture keys, a value that is not a string is skipped without a report and the
    // field keeps its default.
    if (const PlistValue* v = dict.value("textureFileName"); v && v->string()) {
        c.textureFileName = *v->string();
    }
    if (const PlistValue* v = dict.value("textureImageData"); v && v->string()) {
        c.textureImageData = *v->string();
    }
    return c;
}

} // namespace stage
