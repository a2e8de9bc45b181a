/*
 * Turns score text into a Score, one line at a time, and note names into frequencies. Each line is
 * cut into words: a first word ending in ':' adds notes to a declared voice, any other must be a
 * known setting or declaration. Instruments must come before the voices that use them, and voices
 * before their notes. Helpers get a "file:line: " prefix to put in front of their messages, and
 * the first ScoreError ends the parse, so no partial Score is returned.
 */
#include "tools/synth/Score.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace synth {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The whole text must be used up: strtod alone would take "4x" as 4. The isfinite test also turns
// away "inf" and "nan", which strtod accepts.
double number(const std::string& text, const std::string& where) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
        throw ScoreError(where + "expected a number, found \"" + text + "\"");
    }
    return v;
}

Wave waveNamed(const std::string& name, const std::string& where) {
    static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},
                                                   {"square", Wave::Square},
                                                   {"triangle", Wave::Triangle},
                                                   {"saw", Wave::Saw},
                                                   {"noise", Wave::Noise}};
    auto it = waves.find(name);
    if (it == waves.end()) {
        throw ScoreError(where + "unknown wave \"" + name + "\" (sine, square, triangle, saw, noise)");
    }
    return it->second;
}

// Starts from the defaults in Instrument, so a setting that is not mentioned keeps its value, and
// one given twice takes the later. Words 0 and 1 are the keyword and the name, which is why the
// loop begins at 2.
Instrument parseInstrument(const std::vector<std::string>& w, const std::string& where) {
    Instrument ins;
    for (std::size_t i = 2; i < w.size(); ++i) {
        const auto eq = w[i].find('=');
        if (eq == std::string::npos) {
            throw ScoreError(where + "instrument settings are key=value, found \"" + w[i] + "\"");
        }
        const std::string key = w[i].substr(0, eq);
        const std::string value = w[i].substr(eq + 1);
        if (key == "wave") {
            ins.wave = waveNamed(value, where);
            continue;
        }
        const double v = number(value, where);
        if (v < 0) {
            throw ScoreError(where + key + " must not be negative");
        }
        if (key == "duty") {
            ins.duty = v;
        } else if (key == "attack" || key == "a") {
            ins.attack = v;
        } else if (key == "decay" || key == "d") {
            ins.decay = v;
        } else if (key == "sustain" || key == "s") {
            ins.sustain = v;
        } else if (key == "release" || key == "r") {
            ins.release = v;
        } else if (key == "gain") {
            ins.gain = v;
        } else if (key == "legato") {
            ins.legato = v;
        } else {
            throw ScoreError(where + "unknown instrument setting \"" + key + "\"");
        }
    }
    // Upper limits are tested once all settings are in; the loop has already refused negative
    // numbers. A duty of 0 or 1 would hold a square wave at one constant level.
    if (ins.duty <= 0 || ins.duty >= 1 || ins.sustain > 1 || ins.legato > 1) {
        throw ScoreError(where + "duty must lie in (0, 1), sustain and legato in [0, 1]");
    }
    return ins;
}

/// "C4/8.", "A#3>C5/4", "x/16", "r/2", "G4/4@0.5", "C3/1*2"
Note parseNote(const std::string& token, double lastBeats, const std::string& where) {
    Note note;
    std::string pitch = token;
    std::string length;
    std::string velocity;
    if (auto at = pitch.find('@'); at != std::string::npos) {
        velocity = pitch.substr(at + 1);
        pitch = pitch.substr(0, at);
    }
    if (auto slash = pitch.find('/'); slash != std::string::npos) {
        length = pitch.substr(slash + 1);
        pitch = pitch.substr(0, slash);
    }
    // A note without a length, or with nothing after the slash, repeats the length of the note
    // before it.
    note.beats = lastBeats;
    if (!length.empty()) {
        double multiple = 1;
        if (auto star = length.find('*'); star != std::string::npos) {
            multiple = number(length.substr(star + 1), where);
            length = length.substr(0, star);
        }
        // The dot belongs to the division, so it is looked for after the multiple has been cut
        // off: "4.*3" is dotted, while in "4*3." the dot is merely part of the number 3.
        const bool dotted = !length.empty() && length.back() == '.';
        if (dotted) {
            length.pop_back();
        }
        const double division = number(length, where);
        if (division <= 0 || multiple <= 0) {
            throw ScoreError(where + "note length must be positive in \"" + token + "\"");
        }
        // A beat is a quarter note, so a whole note is 4 beats. "C4/8." gives 4 / 8 * 1.5 = 0.75
        // beats and "C3/1*2" gives 4 * 2 = 8.
        note.beats = 4.0 / division * (dotted ? 1.5 : 1.0) * multiple;
    }
    if (!velocity.empty()) {
        note.velocity = number(velocity, where);
    }
    if (pitch == "r") {
        note.rest = true;
    } else if (pitch == "x") {
        note.frequency = note.toFrequency = 440; // pitchless hit, meant for noise
    } else {
        const auto arrow = pitch.find('>');
        try {
            note.frequency = noteFrequency(pitch.substr(0, arrow));
            note.toFrequency = arrow == std::string::npos ? note.frequency : noteFrequency(pitch.substr(arrow + 1));
        } catch (const ScoreError& e) {
            throw ScoreError(where + e.what() + " in \"" + token + "\"");
        }
    }
    return note;
}

} // namespace

// Builds a MIDI note number and applies equal temperament around A4, number 69. "Bb3" gives
// semitone 11 - 1 = 10, number 12 * 4 + 10 = 58 and about 233.1 Hz. Note letters must be capitals.
double noteFrequency(const std::string& name) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw ScoreError("not a note name: \"" + name + "\"");
    }
    // An accidental may carry this outside 0..11; the sum below then lands in the neighbouring
    // octave, so "Cb4" is 59, the same as "B3".
    int semitone = semitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    const std::string octaveText = name.substr(i);
    if (octaveText.empty() || octaveText.find_first_not_of("-0123456789") != std::string::npos) {
        throw ScoreError("not a note name: \"" + name + "\"");
    }
    const int octave = std::atoi(octaveText.c_str());
    if (octave < 0 || octave > 9) {
        throw ScoreError("octave out of range 0..9: \"" + name + "\"");
    }
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Score parseScore(const std::string& text, const std::string& file) {
    Score score;
    std::istringstream in(text);
    std::string line;
    // Holds positions in score.voices rather than pointers, because the vector may move its
    // elements as later voices are added.
    std::map<std::string, std::size_t> voiceIndex;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const std::string where = file + ":" + std::to_string(lineNo) + ": ";
        // A plain cut at the first '#' would break "C#4/8 # lead"; the scan keeps the sharp and
        // cuts before "# lead".
        if (auto hash = line.find('#'); hash != std::string::npos) {
            // '#' after a note letter is a sharp; a comment starts at a '#' that begins a word
            for (std::size_t p = 0; p < line.size(); ++p) {
                if (line[p] == '#' && (p == 0 || line[p - 1] == ' ' || line[p - 1] == '\t')) {
                    line.resize(p);
                    break;
                }
            }
        }
        auto w = words(line);
        if (w.empty()) {
            continue;
        }
        const std::string& head = w[0];
        if (head.back() == ':') {
            const std::string name = head.substr(0, head.size() - 1);
            auto it = voiceIndex.find(name);
            if (it == voiceIndex.end()) {
                throw ScoreError(where + "notes for undeclared voice \"" + name + "\"");
            }
            Voice& voice = score.voices[it->second];
            // The carried length outlives the line: a voice continued further down starts with its
            // last note's length, and a new voice with one beat. Rests count too, since they are
            // stored as notes.
            double last = voice.notes.empty() ? 1.0 : voice.notes.back().beats;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "|") {
                    continue; // bar lines are for the reader
                }
                voice.notes.push_back(parseNote(w[i], last, where));
                last = voice.notes.back().beats;
            }
            continue;
        }
        auto single = [&]() -> const std::string& {
            if (w.size() != 2) {
                throw ScoreError(where + "\"" + head + "\" takes one value");
            }
            return w[1];
        };
        if (head == "tempo") {
            score.tempo = number(single(), where);
            if (score.tempo <= 0) {
                throw ScoreError(where + "tempo must be positive");
            }
        } else if (head == "rate") {
            score.sampleRate = static_cast<int>(number(single(), where));
            if (score.sampleRate < 8000 || score.sampleRate > 96000) {
                throw ScoreError(where + "rate must lie in 8000..96000");
            }
        } else if (head == "seed") {
            score.seed = static_cast<unsigned>(number(single(), where));
        } else if (head == "gain") {
            score.gain = number(single(), where);
        } else if (head == "length") {
            score.length = number(single(), where);
        } else if (head == "loop") {
            const std::string& v = single();
            if (v != "on" && v != "off") {
                throw ScoreError(where + "loop is on or off");
            }
            score.loop = v == "on";
        } else if (head == "instrument") {
            if (w.size() < 2) {
                throw ScoreError(where + "instrument needs a name");
            }
            // Declaring a name again replaces the instrument, also for voices declared earlier, as
            // they refer to it by name.
            score.instruments[w[1]] = parseInstrument(w, where);
        } else if (head == "voice") {
            if (w.size() != 3) {
                throw ScoreError(where + "voice takes a name and an instrument");
            }
            // Checking here means render's lookup with at() finds the instrument of every voice in
            // a parsed score.
            if (!score.instruments.count(w[2])) {
                throw ScoreError(where + "voice \"" + w[1] + "\" uses undeclared instrument \"" + w[2] + "\"");
            }
            if (voiceIndex.count(w[1])) {
                throw ScoreError(where + "voice \"" + w[1] + "\" declared twice");
            }
            voiceIndex[w[1]] = score.voices.size();
            score.voices.push_back({w[1], w[2], {}});
        } else {
            throw ScoreError(where + "unknown word \"" + head + "\"");
        }
    }
    if (score.voices.empty()) {
        throw ScoreError(file + ": the score has no voices");
    }
    return score;
}

} // namespace synth
