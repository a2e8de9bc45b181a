#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

/// Oscillator shapes an instrument can use.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// A simple oscillator with an ADSR envelope. Times in seconds, levels 0..1.
struct Instrument {
    Wave wave = Wave::Sine;
    double duty = 0.5; ///< square waves: the share of each period spent high
    double attack = 0.01;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
    double gain = 0.5;
    double legato = 0.9; ///< share of a note's length the key is held before the release starts
};

/// One note (or rest) of a voice. Frequencies in hertz; a rest has `rest` set. A glide moves the
/// pitch from `frequency` to `toFrequency` over the note.
struct Note {
    double beats = 1;
    double frequency = 0;
    double toFrequency = 0;
    double velocity = 1;
    bool rest = false;
};

struct Voice {
    std::string name;
    std::string instrument;
    std::vector<Note> notes;
};

/// A parsed score: global settings, instruments by name, voices in the order declared.
struct Score {
    double tempo = 120; ///< beats (quarter notes) per minute
    int sampleRate = 44100;
    unsigned seed = 1;
    double gain = 1;
    bool loop = false;  ///< tails of notes that run past the end wrap to the start (seamless loops)
    double length = 0;  ///< length in beats; 0: as long as the longest voice
    std::map<std::string, Instrument> instruments;
    std::vector<Voice> voices;
};

/// A score error; the message starts with "<file>:<line>: ".
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses score text (format in docs/assets.md). `file` only names the source in error messages.
/// Throws ScoreError on the first problem.
Score parseScore(const std::string& text, const std::string& file);

/// The frequency of a note name such as "A4" (440 Hz), "C#5", "Bb3". Throws ScoreError when the
/// name is not a note.
double noteFrequency(const std::string& name);

} // namespace synth
