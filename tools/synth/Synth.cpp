/*
 * Renders a score to 16-bit mono samples and stores them as a WAV file. render adds each voice's
 * notes into one floating-point buffer, multiplying oscillator output by an envelope, and scales
 * and clamps to integers only at the end, so overlapping notes and release tails simply sum.
 * Nothing is kept between calls, and the noise is seeded from the score.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace synth {
namespace {

/// Small xorshift generator: the same seed gives the same noise on every machine.
class Noise {
public:
    // An all-zero state would stay zero under shifts and xors, so seed 0 is swapped for a fixed
    // constant.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// phase counts periods and must stay in [0, 1); the triangle climbs from -1 to 1 at 0.5 and falls
// back. Noise ignores it and draws a new value per sample, so pitch has no effect there.
double oscillator(Wave wave, double phase, double duty, Noise& noise) {
    switch (wave) {
    case Wave::Sine: return std::sin(2 * std::numbers::pi * phase);
    case Wave::Square: return phase < duty ? 1.0 : -1.0;
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Noise: return noise.next();
    }
    return 0;
}

/// Envelope level at time t after the key went down, for a key held `held` seconds.
double envelope(const Instrument& ins, double t, double held) {
    // The strict comparisons also guard the divisions: with an attack or decay of 0 its branch is
    // not entered.
    auto attackDecay = [&](double u) {
        if (u < ins.attack) {
            return u / ins.attack;
        }
        u -= ins.attack;
        if (u < ins.decay) {
            return 1.0 - (1.0 - ins.sustain) * (u / ins.decay);
        }
        return ins.sustain;
    };
    if (t < held) {
        return attackDecay(t);
    }
    // Release falls from the level reached at key up, so a note let go early does not jump. With
    // attack 0.01, decay 0.1, sustain 0.7 and held 0.06 it starts from 1 - 0.3 * 0.5 = 0.85.
    const double from = attackDecay(held);
    const double r = t - held;
    return r < ins.release ? from * (1.0 - r / ins.release) : 0.0;
}

void put(std::vector<char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

} // namespace

std::vector<std::int16_t> render(const Score& score) {
    const double secondsPerBeat = 60.0 / score.tempo;
    const double rate = score.sampleRate;
    double beats = score.length;
    if (beats <= 0) {
        for (const Voice& v : score.voices) {
            double sum = 0;
            for (const Note& n : v.notes) {
                sum += n.beats;
            }
            beats = std::max(beats, sum);
        }
    }
    const auto body = static_cast<std::size_t>(std::llround(beats * secondsPerBeat * rate));
    std::vector<double> mix(body, 0.0);

    for (std::size_t vi = 0; vi < score.voices.size(); ++vi) {
        const Voice& voice = score.voices[vi];
        const Instrument& ins = score.instruments.at(voice.instrument);
        // The voice's position goes into the seed so that noise voices differ from each other;
        // inserting a voice therefore changes the noise of those after it.
        Noise noise(score.seed * 2654435761u + static_cast<std::uint32_t>(vi) * 40503u + 1u);
        double start = 0;
        for (const Note& note : voice.notes) {
            const double duration = note.beats * secondsPerBeat;
            // A rest only moves start on. Its frequencies are 0 and would make the ratio below 0 /
            // 0.
            if (!note.rest) {
                const double held = duration * ins.legato;
                const auto first = static_cast<std::size_t>(std::llround(start * rate));
                const auto count = static_cast<std::size_t>(std::ceil((held + ins.release) * rate));
                double phase = 0;
                for (std::size_t i = 0; i < count; ++i) {
                    const double t = i / rate;
                    // exponential glide: equal musical steps per unit of time
                    const double k = duration > 0 ? std::min(t / duration, 1.0) : 1.0;
                    const double f = note.frequency * std::pow(note.toFrequency / note.frequency, k);
                    const double s =
                        oscillator(ins.wave, phase, ins.duty, noise) * envelope(ins, t, held) * ins.gain * note.velocity;
                    // Adding up the phase, instead of computing it from t, keeps the wave
                    // continuous while the pitch glides.
                    phase += f / rate;
                    phase -= std::floor(phase);
                    std::size_t at = first + i;
                    if (at >= mix.size()) {
                        if (score.loop && !mix.empty()) {
                            // With 88200 samples, position 90000 wraps to 1800. Without a loop the
                            // buffer grows instead, so a tail is kept past the nominal length.
                            at %= mix.size();
                        } else {
                            mix.resize(at + 1, 0.0);
                        }
                    }
                    mix[at] += s;
                }
            }
            start += duration;
        }
    }

    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double v = std::clamp(mix[i] * score.gain, -1.0, 1.0);
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

void writeWav(const std::vector<std::int16_t>& samples, int sampleRate, const std::string& path) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) bytes.push_back(c);
    // The RIFF size leaves out the 8 bytes of the tag and of the size itself: 44 - 8 = 36 header
    // bytes plus the data.
    put(bytes, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) bytes.push_back(c);
    put(bytes, 16, 4);
    put(bytes, 1, 2); // PCM
    put(bytes, 1, 2); // mono
    put(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    put(bytes, static_cast<std::uint32_t>(sampleRate) * 2, 4);
    put(bytes, 2, 2);
    put(bytes, 16, 2);
    for (char c : std::string("data")) bytes.push_back(c);
    put(bytes, dataBytes, 4);
    for (std::int16_t s : samples) {
        put(bytes, static_cast<std::uint16_t>(s), 2);
    }
    // Writing goes to a neighbouring name first, so a file already at path is left alone until the
    // rename.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::remove(part.c_str());
            throw std::runtime_error(path + ": cannot write WAV");
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": cannot move the finished file into place");
    }
}

} // namespace synth
