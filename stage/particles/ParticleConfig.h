#pragma once

#include "stage/render/BlendFunc.h"

#include <string>

namespace stage {

class PlistRow;

/// A colour with straight-alpha channels in 0..1, as particle files write them.
struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

/// Everything an emitter file says, in the common emitter format (the keys are those of the
/// property list: "maxParticles", "emitterType", "gravityx", "startColorRed", ...). Angles are in
/// degrees, times in seconds, lengths in design units, as in the file.
struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };

    Mode mode = Mode::Gravity;
    int maxParticles = 0;
    float duration = -1;    // seconds of emission; -1 emits for ever
    float emissionRate = 0; // particles per second; the file's or maxParticles / life
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0; // -1: the particle keeps its start size
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    float posVarX = 0, posVarY = 0;
    ParticleColor startColor, startColorVar, endColor, endColorVar;
    BlendFunc blend = BlendFunc::alphaPremultiplied();

    // Gravity mode.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    std::string textureFileName;  // as written in the file
    std::string textureImageData; // base64 of a gzip'd (or zlib'd, or plain) PNG; may be empty

    /// Reads an emitter from the root dict of a particle file. Keys the mode needs and the file lacks
    /// are reported through the row (one line naming the file and the key) and keep their defaults;
    /// out-of-range values (negative counts, an unknown mode) are reported and made harmless.
    static ParticleConfig fromPlist(const PlistRow& dict);
};

} // namespace stage
