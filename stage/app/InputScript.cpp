/*
 * Turns a text of timed inputs into a time-sorted list and hands the events out as the clock
 * passes them. Loading reads the whole file and leaves the rest to the parser, which stops at the
 * first bad line, so a script is accepted whole or not at all. After that only a read index moves,
 * and each request for due events goes on where the last one stopped.
 */
#include "stage/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace stage {

namespace {

bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    size_t used = 0;
    try {
        // Throws when the text does not start with a number or the number is out of range; both
        // count as a bad number here.
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    // stod stops at the first character it cannot use, so "1.5x" is caught by the length, and
    // "nan" or "inf", which it accepts, by the finite test.
    return used == s.size() && std::isfinite(out);
}

} // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        // Searching backwards from position 0 tests the prefix only.
        if (w[0].rfind("t=", 0) != 0) return fail("expected t=SECONDS first");
        ScriptedInput e;
        if (!toNumber(w[0].substr(2), e.time) || e.time < 0) return fail("bad time \"" + w[0] + "\"");
        if (w.size() < 2) return fail("missing event after the time");
        const std::string& kind = w[1];
        // Counts all words of the line, the time and the event name included: 4 means two numbers,
        // 3 one and 2 none.
        size_t wanted = 4;
        if (kind == "touch-began") e.kind = ScriptedInput::Kind::TouchBegan;
        else if (kind == "touch-moved") e.kind = ScriptedInput::Kind::TouchMoved;
        else if (kind == "touch-ended") e.kind = ScriptedInput::Kind::TouchEnded;
        else if (kind == "tilt") {
            e.kind = ScriptedInput::Kind::Tilt;
            wanted = 3;
        } else if (kind == "back" || kind == "mute") {
            e.kind = kind == "back" ? ScriptedInput::Kind::Back : ScriptedInput::Kind::Mute;
            wanted = 2;
        } else
            return fail("unknown event \"" + kind + "\"");
        if (w.size() != wanted)
            return fail(wanted == 2 ? kind + " takes no numbers"
                                    : kind + " takes " + std::to_string(wanted - 2) + " number(s)");
        double x = 0, y = 0;
        if (wanted >= 3 && !toNumber(w[2], x)) return fail("bad number \"" + w[2] + "\"");
        if (wanted == 4 && !toNumber(w[3], y)) return fail("bad number \"" + w[3] + "\"");
        e.x = static_cast<float>(x);
        e.y = static_cast<float>(y);
        script.events_.push_back(e);
    }
    // Lines may come in any time order, but `take` stops at the first event that is not yet due,
    // so the list must be sorted.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot read the input script";
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), path, error);
}

// Each event is handed out once. After a long step the result can hold several events, and it is
// empty when none is due.
std::vector<ScriptedInput> InputScript::take(double now) {
    std::vector<ScriptedInput> out;
    // a tiny tolerance so "t=1.5" fires on the step that reaches 1.5 despite float sums
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) out.push_back(events_[next_++]);
    return out;
}

} // namespace stage
